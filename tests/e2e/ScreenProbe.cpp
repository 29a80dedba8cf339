// Reads screen captures (binary PPM, as ImageMagick's import writes them) and answers the
// questions the real-window test asks about their pixels. Parsing a capture here takes a few
// milliseconds; a text dump of a whole screen through the shell would take seconds.
//
//   e2e_probe locate IMG [SCALE]              client origin "X Y" found from the black playfield,
//                                             the layout shown at SCALE (1 when not given)
//   e2e_probe count IMG X Y W H CLASS         pixels of CLASS in the rectangle
//   e2e_probe blocks IMG X Y W H SCALE        pixels unlike the top-left one of their SCALE x
//                                             SCALE block, the blocks counted from (X, Y)
//   e2e_probe diff IMG1 IMG2 X Y W H          pixels that differ between two captures
//   e2e_probe diffat IMG X1 Y1 X2 Y2 W H      pixels that differ between two places of a capture
//   e2e_probe colour IMG X Y                  the pixel as RRGGBB
//   e2e_probe pointer                         pixels the mouse pointer paints on the screen now
//   e2e_probe repeat DELAY INTERVAL           sets the keyboard's auto-repeat, in milliseconds
//   e2e_probe presses WINDOW KEYSYM           counts the key's presses sent to the window
//
// CLASS is an exact colour "RRGGBB", "reddish" / "bluish" for text, whose edges the toolkit
// blends into the background, or "!RRGGBB,RRGGBB..." for any colour but those. Rectangles are
// clipped at the capture's edges.
//
// The presses are counted as another client of the same window sees them, one line each
// ("press N") until the key's real release ("release N"), after a first line "ready" once the
// counting has begun. The counting client asks the server not to fake a release before each
// auto-repeated press, so the only release it gets is the one that ends the hold.
//
// A screen capture leaves the pointer out, so the pointer is asked of the X server itself: the
// image of the cursor it shows now, in which every pixel that is not fully transparent paints.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#if defined(E2E_HAVE_X11) || defined(E2E_HAVE_XFIXES)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif
#ifdef E2E_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Capture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "e2e_probe: " << why << "\n";
    std::exit(2);
}

int ToInt(const std::string& s) {
    try {
        size_t used = 0;
        const int v = std::stoi(s, &used);
        if (used == s.size()) return v;
    } catch (...) {
    }
    Usage("not a number: " + s);
}

// One header token of a PPM, skipping white space and comments.
std::string Token(std::istream& in) {
    std::string t;
    int c = in.get();
    while (c != EOF) {
        if (c == '#') {
            while (c != EOF && c != '\n') c = in.get();
        } else if (std::isspace(c)) {
            if (!t.empty()) return t;
        } else {
            t.push_back(static_cast<char>(c));
        }
        c = in.get();
    }
    return t;
}

Capture Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Usage("cannot open " + path);
    if (Token(in) != "P6") Usage(path + " is not a binary PPM");
    Capture cap;
    cap.width = ToInt(Token(in));
    cap.height = ToInt(Token(in));
    const int maxval = ToInt(Token(in));  // the single white-space byte after it is consumed
    if (cap.width <= 0 || cap.height <= 0 || maxval <= 0 || maxval > 65535) {
        Usage(path + ": bad PPM header");
    }
    const int bytes = maxval > 255 ? 2 : 1;
    std::vector<unsigned char> raw(static_cast<size_t>(cap.width) * cap.height * 3 * bytes);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    if (in.gcount() != static_cast<std::streamsize>(raw.size())) Usage(path + ": truncated");
    // Samples are scaled to 0..255 so that colours compare the same whatever depth was written.
    auto sample = [&](size_t i) {
        const int v = bytes == 2 ? (raw[2 * i] << 8 | raw[2 * i + 1]) : raw[i];
        return (v * 255 + maxval / 2) / maxval;
    };
    cap.pixels.resize(static_cast<size_t>(cap.width) * cap.height);
    for (size_t p = 0; p < cap.pixels.size(); ++p) {
        cap.pixels[p] = Rgb{sample(3 * p), sample(3 * p + 1), sample(3 * p + 2)};
    }
    return cap;
}

struct Rect {
    int x, y, w, h;
};

Rect ReadRect(char** argv) {
    Rect r{ToInt(argv[0]), ToInt(argv[1]), ToInt(argv[2]), ToInt(argv[3])};
    if (r.w < 0 || r.h < 0) Usage("negative size");
    return r;
}

template <typename F>
long CountIn(const Capture& cap, const Rect& r, F&& pred) {
    long n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, cap.height); ++y) {
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, cap.width); ++x) {
            if (pred(x, y)) ++n;
        }
    }
    return n;
}

bool Reddish(const Rgb& c) {
    return c.r >= 160 && c.r - std::max(c.g, c.b) >= 100;
}
bool Bluish(const Rgb& c) {
    return c.b >= 160 && c.b - std::max(c.r, c.g) >= 100;
}

std::optional<Rgb> ParseHex(const std::string& s) {
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    const long v = std::strtol(s.c_str(), nullptr, 16);
    return Rgb{static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255),
               static_cast<int>(v & 255)};
}

// The playfield is the only large black area at start: below the coordinate box, which covers
// its top-left corner, its rows are black runs of its full width; the rows beside the box are
// shorter and are passed over. The top of the black column at the run's right end is the
// playfield's top edge.
constexpr int kFieldLeft = 8, kFieldTop = 16, kMinRun = 740;

int Locate(const Capture& cap, int scale) {
    const Rgb black{0, 0, 0};
    for (int y = 0; y < cap.height; ++y) {
        int x = 0;
        while (x < cap.width) {
            if (!(cap.At(x, y) == black)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < cap.width && cap.At(x, y) == black) ++x;
            if (x - start < kMinRun * scale) continue;
            const int right = x - 1;
            int top = y;
            while (top > 0 && cap.At(right, top - 1) == black) --top;
            std::printf("%d %d\n", start - kFieldLeft * scale, top - kFieldTop * scale);
            return 0;
        }
    }
    std::cerr << "e2e_probe: no black playfield in the capture\n";
    return 1;
}

int Pointer() {
#ifdef E2E_HAVE_XFIXES
    Display* display = XOpenDisplay(nullptr);
    if (!display) Usage("cannot open the X display");
    int event = 0, error = 0;
    if (!XFixesQueryExtension(display, &event, &error)) Usage("the X server has no XFIXES");
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (!cursor) Usage("the X server gave no cursor image");
    long painted = 0;
    for (long i = 0; i < static_cast<long>(cursor->width) * cursor->height; ++i) {
        if ((cursor->pixels[i] >> 24 & 0xFF) != 0) ++painted;
    }
    std::printf("%ld\n", painted);
    XFree(cursor);
    XCloseDisplay(display);
    return 0;
#else
    Usage("built without XFIXES (scripts/bootstrap installs libxfixes-dev)");
#endif
}

#ifdef E2E_HAVE_X11
Display* OpenDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) Usage("cannot open the X display");
    return display;
}

int Repeat(int delay, int interval) {
    Display* display = OpenDisplay();
    if (!XkbSetAutoRepeatRate(display, XkbUseCoreKbd, static_cast<unsigned>(delay),
                              static_cast<unsigned>(interval))) {
        Usage("the X server took no auto-repeat rate");
    }
    XAutoRepeatOn(display);
    XCloseDisplay(display);
    return 0;
}

// A key event goes to the focus window or to the window under the pointer inside it, so every
// window of the program's tree is watched.
void WatchKeys(Display* display, Window w) {
    XSelectInput(display, w, KeyPressMask | KeyReleaseMask);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) WatchKeys(display, children[i]);
    if (children) XFree(children);
}

int Presses(const std::string& window, const std::string& keysym) {
    Display* display = OpenDisplay();
    Bool detectable = False;
    if (!XkbSetDetectableAutoRepeat(display, True, &detectable) || !detectable) {
        Usage("the X server cannot leave out the releases of auto-repeat");
    }
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) Usage("no key for " + keysym);
    WatchKeys(display, static_cast<Window>(std::stoul(window, nullptr, 0)));
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    long presses = 0;
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if ((e.type != KeyPress && e.type != KeyRelease) || e.xkey.keycode != code) continue;
        if (e.type == KeyPress) {
            std::printf("press %ld\n", ++presses);
            std::fflush(stdout);
            continue;
        }
        std::printf("release %ld\n", presses);
        XCloseDisplay(display);
        return 0;
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "pointer") return Pointer();
#ifdef E2E_HAVE_X11
    if (argc == 4 && std::string(argv[1]) == "repeat")
        return Repeat(ToInt(argv[2]), ToInt(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "presses") return Presses(argv[2], argv[3]);
#endif
    if (argc < 3) {
        Usage(
            "usage: e2e_probe locate|count|blocks|diff|diffat|colour IMG ... | pointer | repeat ... | "
            "presses ...");
    }
    const std::string cmd = argv[1];
    if (cmd == "locate" && (argc == 3 || argc == 4)) {
        const int scale = argc == 4 ? ToInt(argv[3]) : 1;
        if (scale < 1) Usage("bad scale");
        return Locate(Load(argv[2]), scale);
    }
    if (cmd == "blocks" && argc == 8) {
        const Capture cap = Load(argv[2]);
        const Rect r = ReadRect(argv + 3);
        const int scale = ToInt(argv[7]);
        if (scale < 1) Usage("bad scale");
        std::printf("%ld\n", CountIn(cap, r, [&](int x, int y) {
                        const int bx = r.x + (x - r.x) / scale * scale;
                        const int by = r.y + (y - r.y) / scale * scale;
                        return !(cap.At(x, y) == cap.At(bx, by));
                    }));
        return 0;
    }
    if (cmd == "count" && argc == 8) {
        const Capture cap = Load(argv[2]);
        const Rect r = ReadRect(argv + 3);
        const std::string cls = argv[7];
        long n = 0;
        if (cls == "reddish") {
            n = CountIn(cap, r, [&](int x, int y) { return Reddish(cap.At(x, y)); });
        } else if (cls == "bluish") {
            n = CountIn(cap, r, [&](int x, int y) { return Bluish(cap.At(x, y)); });
        } else if (cls.size() > 1 && cls[0] == '!') {
            std::vector<Rgb> unwanted;
            for (std::size_t at = 1; at <= cls.size(); at += 7) {
                const auto c = ParseHex(cls.substr(at, 6));
                if (!c || (at + 6 < cls.size() && cls[at + 6] != ','))
                    Usage("bad colour list " + cls);
                unwanted.push_back(*c);
            }
            n = CountIn(cap, r, [&](int x, int y) {
                return std::find(unwanted.begin(), unwanted.end(), cap.At(x, y)) == unwanted.end();
            });
        } else if (const auto want = ParseHex(cls)) {
            n = CountIn(cap, r, [&](int x, int y) { return cap.At(x, y) == *want; });
        } else {
            Usage("unknown colour class " + cls);
        }
        std::printf("%ld\n", n);
        return 0;
    }
    if (cmd == "diff" && argc == 8) {
        const Capture a = Load(argv[2]), b = Load(argv[3]);
        if (a.width != b.width || a.height != b.height) Usage("captures differ in size");
        const Rect r = ReadRect(argv + 4);
        std::printf("%ld\n",
                    CountIn(a, r, [&](int x, int y) { return !(a.At(x, y) == b.At(x, y)); }));
        return 0;
    }
    if (cmd == "diffat" && argc == 9) {
        const Capture cap = Load(argv[2]);
        const int x1 = ToInt(argv[3]), y1 = ToInt(argv[4]), x2 = ToInt(argv[5]),
                  y2 = ToInt(argv[6]);
        const Rect r{0, 0, ToInt(argv[7]), ToInt(argv[8])};
        const long n = CountIn(cap, r, [&](int x, int y) {
            const bool in1 = cap.Inside(x1 + x, y1 + y), in2 = cap.Inside(x2 + x, y2 + y);
            if (!in1 || !in2) return in1 != in2;
            return !(cap.At(x1 + x, y1 + y) == cap.At(x2 + x, y2 + y));
        });
        std::printf("%ld\n", n);
        return 0;
    }
    if (cmd == "colour" && argc == 5) {
        const Capture cap = Load(argv[2]);
        const int x = ToInt(argv[3]), y = ToInt(argv[4]);
        if (!cap.Inside(x, y)) Usage("point outside the capture");
        const Rgb& c = cap.At(x, y);
        std::printf("%02X%02X%02X\n", c.r, c.g, c.b);
        return 0;
    }
    Usage("bad arguments for " + cmd);
}
