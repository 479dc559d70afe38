// Image Captcha: the template's check of the typed characters.
public static class ImageCaptcha { public static bool Matches(string typed, string shown) => typed == shown; }
