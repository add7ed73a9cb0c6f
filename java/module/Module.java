package module;

import java.net.NetworkInterface;
import java.net.SocketException;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.util.Enumeration;

/** The app's services that are not advertising: network state and sharing. */
public final class Module {
    private static final String SHARE_PAGE = "https://www.facebook.com/sharer/sharer.php";

    private Module() {}

    /** Whether a network interface other than loopback is up. */
    public static boolean isInternetAvailable() {
        try {
            Enumeration<NetworkInterface> interfaces = NetworkInterface.getNetworkInterfaces();
            if (interfaces == null) return false;
            while (interfaces.hasMoreElements()) {
                NetworkInterface network = interfaces.nextElement();
                if (network.isUp() && !network.isLoopback()) return true;
            }
        } catch (SocketException error) {
            DemoNetwork.warn("network", "cannot list the interfaces: " + error.getMessage());
        }
        return false;
    }

    /**
     * Opens the web share page for {@code link} in the desktop browser; the
     * title and text are offered with it. Engine thread.
     */
    public static void shareFacebook_Link(String title, String text, String link) {
        String quote = text == null || text.isEmpty() ? title : text;
        String url = SHARE_PAGE + "?u=" + encode(link) + (quote == null || quote.isEmpty() ? "" : "&quote=" + encode(quote));
        openInBrowser(url);
    }

    private static String encode(String value) {
        return URLEncoder.encode(value == null ? "" : value, StandardCharsets.UTF_8);
    }

    /** Hands {@code task} to the engine thread (runs at its next frame). Any thread. */
    static native void postToEngineThread(Runnable task);

    /** Opens an http or https address through the engine. Engine thread. */
    static native void openInBrowser(String url);
}
