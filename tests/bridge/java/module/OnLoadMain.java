package module;

import java.nio.charset.StandardCharsets;

/**
 * Test-only: loads the native part as a shared library, the way an app does.
 * The library's JNI_OnLoad takes the VM, the callbacks are found by their
 * exported names (nothing is bound by hand), and native code calls back in.
 */
public final class OnLoadMain {
    private OnLoadMain() {}

    static native boolean vmTaken();

    static native void callBack();

    public static void main(String[] args) {
        System.load(args[0]);
        SuperSonicAd.JNISuperSonicOnOfferwallInitSuccess();
        NativeX.JNINativeXAdCredited(3);
        System.out.println("onload probe: vm taken " + vmTaken());
        callBack();
        System.out.println("onload probe: recorded " + new String(Recorder.take(), StandardCharsets.UTF_8));
    }
}
