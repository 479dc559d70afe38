// Math Captcha: the template's check of the typed sum.
public static class MathCaptcha { public static bool Matches(int typed, int a, int b) => typed == a + b; }
