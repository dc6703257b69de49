package zmtest;

// Loads the library from the host's class loader, as the app's activity would.
public final class Loader {
    public static void load(String library) {
        System.load(library);
    }
}
