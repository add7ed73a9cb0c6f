package module;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;

/**
 * Test-only: calls a native callback from Java, by its class and name, with
 * the arguments its declaration takes: the ints get a, then b, a boolean gets
 * flag. Engine thread.
 */
public final class Fire {
    private Fire() {}

    public static void fire(String className, String name, int a, int b, boolean flag) throws Throwable {
        Method method = null;
        for (Method m : Class.forName("module." + className).getDeclaredMethods()) {
            if (m.getName().equals(name)) method = m;
        }
        if (method == null) throw new IllegalArgumentException("no callback " + className + "." + name);
        Class<?>[] types = method.getParameterTypes();
        Object[] args = new Object[types.length];
        int ints = 0;
        for (int i = 0; i < types.length; ++i) {
            if (types[i] == int.class) {
                args[i] = ints++ == 0 ? a : b;
            } else if (types[i] == boolean.class) {
                args[i] = flag;
            } else {
                throw new IllegalArgumentException(name + " takes a " + types[i]);
            }
        }
        try {
            method.invoke(null, args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }
}
