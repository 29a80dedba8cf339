// Drives KDE's compositor, KWin, on its virtual output, where there is no X server to type into
// and no screen to capture: the keys and the pointer through KWin's fake-input protocol, the
// pictures through its screenshot interface on the session bus.
//
//   e2e_kwin key KEY...     presses and releases each KEY in turn; "alt+F4" holds alt meanwhile
//   e2e_kwin move X Y       the pointer to (X, Y) of the compositor's space (logical pixels)
//   e2e_kwin click X Y      the pointer there, and a click of the left button
//   e2e_kwin shot FILE      the whole workspace, with the pointer, as a binary PPM in the
//                           output's own pixels
//
// KEY is a name from the table below. The compositor is the one of WAYLAND_DISPLAY, its bus the
// one of DBUS_SESSION_BUS_ADDRESS. KWin offers both only to programs its desktop files name, or
// to all when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 and
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1.
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fake-input-client-protocol.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "e2e_kwin: %s\n", message.c_str());
    std::exit(2);
}

const std::map<std::string, uint32_t> kKeys = {
    {"F1", KEY_F1},       {"F2", KEY_F2},         {"F3", KEY_F3},        {"F4", KEY_F4},
    {"F8", KEY_F8},       {"F12", KEY_F12},       {"Return", KEY_ENTER}, {"Escape", KEY_ESC},
    {"space", KEY_SPACE}, {"Left", KEY_LEFT},     {"Right", KEY_RIGHT},  {"Up", KEY_UP},
    {"Down", KEY_DOWN},   {"ctrl", KEY_LEFTCTRL}, {"alt", KEY_LEFTALT},  {"shift", KEY_LEFTSHIFT},
    {"c", KEY_C},         {"x", KEY_X},
};

struct Input {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    org_kde_kwin_fake_input* fake = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    auto* in = static_cast<Input*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 || version < 4) return;
    in->fake = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

Input Connect() {
    Input in;
    in.display = wl_display_connect(nullptr);
    if (!in.display) Fail("cannot connect to the Wayland compositor");
    in.registry = wl_display_get_registry(in.display);
    wl_registry_add_listener(in.registry, &kRegistry, &in);
    wl_display_roundtrip(in.display);
    if (!in.fake) Fail("the compositor offers no org_kde_kwin_fake_input of version 4");
    org_kde_kwin_fake_input_authenticate(in.fake, "lobwerk tests", "plays the game in a test");
    return in;
}

// Every request made, and handled: the compositor has acted on them when this returns.
void Finish(Input& in) {
    if (wl_display_roundtrip(in.display) < 0) Fail("the compositor closed the connection");
    org_kde_kwin_fake_input_destroy(in.fake);
    wl_registry_destroy(in.registry);
    wl_display_disconnect(in.display);
}

// A short pause between the events of a key, as a hand leaves them: the toolkit takes a press
// and its release in the same read alike, but a chord's parts must reach it in order.
void Pause(Input& in) {
    wl_display_flush(in.display);
    usleep(8000);
}

void Keys(Input& in, int count, char** names) {
    for (int i = 0; i < count; ++i) {
        std::vector<uint32_t> chord;
        std::string rest = names[i];
        for (;;) {
            const std::size_t plus = rest.find('+', 1);
            const std::string part = rest.substr(0, plus);
            const auto key = kKeys.find(part);
            if (key == kKeys.end()) Fail("unknown key " + part);
            chord.push_back(key->second);
            if (plus == std::string::npos) break;
            rest = rest.substr(plus + 1);
        }
        for (uint32_t k : chord) {
            org_kde_kwin_fake_input_keyboard_key(in.fake, k, 1);
            Pause(in);
        }
        for (auto k = chord.rbegin(); k != chord.rend(); ++k) {
            org_kde_kwin_fake_input_keyboard_key(in.fake, *k, 0);
            Pause(in);
        }
    }
}

void MoveTo(Input& in, const char* x, const char* y) {
    org_kde_kwin_fake_input_pointer_motion_absolute(in.fake, wl_fixed_from_int(std::atoi(x)),
                                                    wl_fixed_from_int(std::atoi(y)));
    Pause(in);
}

// --- The screenshot: KWin writes the raw image into a pipe once it has answered. -----------

struct Shot {
    uint32_t width = 0, height = 0, stride = 0, format = 0;
};

void Check(int r, const char* what) {
    if (r < 0) Fail(std::string(what) + ": " + std::strerror(-r));
}

Shot ReadAnswer(sd_bus_message* reply) {
    Shot s;
    Check(sd_bus_message_enter_container(reply, 'a', "{sv}"), "answer");
    while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
        const char* key = nullptr;
        Check(sd_bus_message_read(reply, "s", &key), "answer key");
        uint32_t* into = nullptr;
        if (!std::strcmp(key, "width")) into = &s.width;
        if (!std::strcmp(key, "height")) into = &s.height;
        if (!std::strcmp(key, "stride")) into = &s.stride;
        if (!std::strcmp(key, "format")) into = &s.format;
        if (into) {
            Check(sd_bus_message_read(reply, "v", "u", into), key);
        } else {
            Check(sd_bus_message_skip(reply, "v"), key);
        }
        Check(sd_bus_message_exit_container(reply), "answer entry");
    }
    Check(sd_bus_message_exit_container(reply), "answer");
    return s;
}

void AddOption(sd_bus_message* m, const char* name, int value) {
    Check(sd_bus_message_append(m, "{sv}", name, "b", value), "option");
}

int TakeShot(const char* file) {
    sd_bus* bus = nullptr;
    Check(sd_bus_open_user(&bus), "the session bus");
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) Fail("no pipe");
    sd_bus_message* m = nullptr;
    Check(sd_bus_message_new_method_call(bus, &m, "org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                         "org.kde.KWin.ScreenShot2", "CaptureWorkspace"),
          "the call");
    Check(sd_bus_message_open_container(m, 'a', "{sv}"), "options");
    AddOption(m, "include-cursor", 1);
    AddOption(m, "native-resolution", 1);
    Check(sd_bus_message_close_container(m), "options");
    Check(sd_bus_message_append(m, "h", fds[1]), "the pipe");
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call(bus, m, 20 * 1000000ull, &error, &reply);
    // The call holds a copy of the pipe's end: gone with it, the pipe ends when KWin closes its.
    close(fds[1]);
    sd_bus_message_unref(m);
    if (r < 0) Fail(std::string("CaptureWorkspace: ") + (error.message ? error.message : "failed"));
    const Shot s = ReadAnswer(reply);
    sd_bus_message_unref(reply);
    if (!s.width || !s.height || s.stride < s.width * 4) Fail("an answer without an image size");
    std::vector<unsigned char> raw(static_cast<std::size_t>(s.stride) * s.height);
    std::size_t got = 0;
    while (got < raw.size()) {
        const ssize_t n = read(fds[0], raw.data() + got, raw.size() - got);
        if (n < 0) Fail("reading the image failed");
        if (n == 0) Fail("the image came short");
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    // The toolkit's image formats: 4 to 6 hold a pixel as a native 32-bit 0xAARRGGBB, 16 to 18
    // as the bytes R, G, B, A.
    const bool bytesInOrder = s.format >= 16 && s.format <= 18;
    if (!bytesInOrder && (s.format < 4 || s.format > 6))
        Fail("an image format not handled: " + std::to_string(s.format));
    FILE* out = std::fopen(file, "wb");
    if (!out) Fail(std::string("cannot write ") + file);
    std::fprintf(out, "P6\n%u %u\n255\n", s.width, s.height);
    std::vector<unsigned char> row(s.width * 3);
    for (uint32_t y = 0; y < s.height; ++y) {
        const unsigned char* p = raw.data() + static_cast<std::size_t>(y) * s.stride;
        for (uint32_t x = 0; x < s.width; ++x, p += 4) {
            uint32_t argb = 0;
            std::memcpy(&argb, p, 4);
            row[x * 3 + 0] = bytesInOrder ? p[0] : (argb >> 16) & 0xFF;
            row[x * 3 + 1] = bytesInOrder ? p[1] : (argb >> 8) & 0xFF;
            row[x * 3 + 2] = bytesInOrder ? p[2] : argb & 0xFF;
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    if (std::fclose(out) != 0) Fail(std::string("cannot write ") + file);
    sd_bus_unref(bus);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "shot" && argc == 3) return TakeShot(argv[2]);
    if (cmd == "key" && argc > 2) {
        Input in = Connect();
        Keys(in, argc - 2, argv + 2);
        Finish(in);
        return 0;
    }
    if ((cmd == "move" || cmd == "click") && argc == 4) {
        Input in = Connect();
        MoveTo(in, argv[2], argv[3]);
        if (cmd == "click") {
            org_kde_kwin_fake_input_button(in.fake, BTN_LEFT, 1);
            Pause(in);
            org_kde_kwin_fake_input_button(in.fake, BTN_LEFT, 0);
        }
        Finish(in);
        return 0;
    }
    Fail("usage: e2e_kwin key KEY... | move X Y | click X Y | shot FILE");
}
