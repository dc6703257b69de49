package zmtest;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

// What the library asked of the host: every call as "Class.method(arg,arg)", the answers
// the int methods give, and the methods told to throw.
public final class Calls {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, Integer> answers = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();

    public static synchronized void record(String cls, String method, Object... args) {
        StringBuilder b = new StringBuilder(cls).append('.').append(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) b.append(',');
            b.append(args[i]);
        }
        calls.add(b.append(')').toString());
        if (throwing.contains(method)) throw new IllegalStateException("host refuses " + method);
    }

    public static synchronized int answer(String method) {
        Integer a = answers.get(method);
        return a == null ? 0 : a;
    }

    public static synchronized void setAnswer(String method, int value) { answers.put(method, value); }
    public static synchronized void setThrows(String method, boolean on) {
        if (on) throwing.add(method); else throwing.remove(method);
    }

    // The calls so far, one per line, and forgets them.
    public static synchronized String take() {
        String s = String.join("\n", calls);
        calls.clear();
        return s;
    }

    public static synchronized int count() { return calls.size(); }

    // The host's side of a report: what the app does when a sign-in, reward or revive
    // result arrives.
    public static void report(int code, int value) {
        com.PlayHelper.onGameCall(code, value);
    }
}
