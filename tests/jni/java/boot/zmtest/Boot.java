package zmtest;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

// The only class on the JVM's own class path. The host's classes live in a loader of
// their own, as an app's classes do on a phone, so that the library must find them the
// way it would there: not through the system loader.
public final class Boot {
    private static ClassLoader hostLoader;

    public static void load(String hostClassDir, String library) throws Exception {
        URL url = new File(hostClassDir).toURI().toURL();
        hostLoader = new URLClassLoader(new URL[] {url}, Boot.class.getClassLoader());
        Class<?> loader = Class.forName("zmtest.Loader", true, hostLoader);
        Method m = loader.getMethod("load", String.class);
        m.invoke(null, library);
    }

    // A class of the host's loader, for the test to call into.
    public static Class<?> hostClass(String name) throws Exception {
        return Class.forName(name, true, hostLoader);
    }

    public static int liveThreads() {
        return Thread.getAllStackTraces().size();
    }
}
