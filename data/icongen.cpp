// Writes the program's icon into a hicolor icon theme folder: a PNG with an alpha channel for
// every size the desktop commonly asks for, and a scalable SVG of one square per opaque pixel.
// The pixels, and their conversion to the toolkit's image, come from the same code that gives
// the running window its icon, so the menu and the window never differ.
//
//   lobwerk_icongen THEME_DIR APP_ID
#include <QString>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/Icon.h"
#include "platform/Colour.h"
#include "platform/surface/Pictures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

bool WritePng(const platform::ShapedPicture& icon, const fs::path& path) {
    return platform::ToQImage(icon).save(QString::fromStdString(path.string()), "PNG");
}

std::string Hex(platform::Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", platform::RedOf(c), platform::GreenOf(c),
                  platform::BlueOf(c));
    return text;
}

// crispEdges keeps a renderer from blending neighbouring squares at their shared edges. Where
// no square is drawn, the icon is transparent.
bool WriteSvg(const platform::ShapedPicture& icon, const fs::path& path) {
    const platform::Picture& pic = icon.picture;
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << pic.width << "\" height=\""
        << pic.height << "\" viewBox=\"0 0 " << pic.width << ' ' << pic.height
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            if (!icon.OpaqueAt(x, y)) continue;
            out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"1\" height=\"1\" fill=\""
                << Hex(pic.At(x, y)) << "\"/>\n";
        }
    }
    out << "</svg>\n";
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lobwerk_icongen THEME_DIR APP_ID\n");
        return 2;
    }
    const fs::path theme = argv[1];
    const std::string name = argv[2];
    for (int size : kSizes) {
        const fs::path folder =
            theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(folder);
        if (!WritePng(assets::IconPicture(size), folder / (name + ".png"))) {
            std::fprintf(stderr, "lobwerk_icongen: cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    const fs::path scalable = theme / "scalable" / "apps";
    fs::create_directories(scalable);
    if (!WriteSvg(assets::IconPicture(assets::kIconBase), scalable / (name + ".svg"))) {
        std::fprintf(stderr, "lobwerk_icongen: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
