// The window's controls at their design places, its menu and its event wiring.
#include "app/frmTank.h"

#include "assets/Sprites.h"

using namespace platform;
using namespace GAMESTUFF;

namespace {

// kBig serves the fire button and the score row, kPause the pause banner and kStatus the status
// line; the aiming labels take Font::Default() instead.
const Font kBig{"MS Sans Serif", 13.5, true};
const Font kPause{"MS Sans Serif", 12, true};
const Font kStatus{"MS Sans Serif", 8.25, true};

PictureBoxStyle CoordinateStyle() {
    PictureBoxStyle s;
    s.backColor = WindowColour();
    s.foreColor = WindowTextColour();
    s.border = true;
    return s;
}

// The pen colour is the same ground green that the constructor gives the playfield as its fill, so
// outlines and filled shapes match.
PictureBoxStyle FieldStyle() {
    PictureBoxStyle s;
    s.backColor = kBlack;
    s.foreColor = kGroundGreen;
    return s;
}

// Shared by the six holders inside the playfield; none takes the focus, and none is in the tab
// order either.
PictureBoxStyle SpriteStyle() {
    PictureBoxStyle s;
    s.focusable = false;
    return s;
}

LabelStyle Caption(std::string text, Colour colour, const Font& font, bool transparent) {
    LabelStyle s;
    s.caption = std::move(text);
    s.foreColor = colour;
    s.font = font;
    s.transparent = transparent;
    return s;
}

// Takes and returns a style by value, so it can wrap Caption in one expression; only alignment and
// border change, and the caption, colour and font pass through.
LabelStyle Boxed(LabelStyle s) {
    s.alignment = Align::Center;
    s.border = true;
    return s;
}

LabelStyle Fitted(LabelStyle s) {
    s.autoSize = true;
    return s;
}

// The caption starts empty; Form_Load puts the first message in through Inscript, which leaves
// this colour alone.
LabelStyle StatusStyle() {
    LabelStyle s = Boxed(Caption("", kRedTank, kStatus, true));
    s.wordWrap = true;
    return s;
}

LabelStyle PauseStyle() {
    LabelStyle s = Caption("PAUSED", kRedTank, kPause, true);
    s.alignment = Align::Center;
    return s;
}

}  // namespace

// Members are built in the order the header declares them, whatever the order of this list.
// pctField must therefore stay declared before the six holders and lblPause, which take it as
// their container. Places are relative to the container: lblPause starts at 0 and is 11745 wide,
// the playfield's full width, so its centred text sits mid-field.
frmTank::frmTank()
    : Coordinate(*this, *this, "Coordinate", {120, 240, 975, 255}, CoordinateStyle()),
      tmTimer(*this, *this, "tmTimer", 1, false),
      cmdFire(*this, *this, "cmdFire", {3840, 7680, 1215, 615}, "FIRE!!!", kBig),
      scrAngle(*this, *this, "scrAngle", {360, 8040, 1575, 255}, {-90, 90, 1, 10}, 0),
      scrPower(*this, *this, "scrPower", {2160, 8040, 1575, 255}, {0, 1000, 1, 100}, 0),
      pctField(*this, *this, "pctField", {120, 240, 11745, 6975}, FieldStyle()),
      BDead(*this, pctField, "BDead", {840, 5880, 240, 90}, SpriteStyle()),
      RDead(*this, pctField, "RDead", {480, 5880, 240, 90}, SpriteStyle()),
      BDie(*this, pctField, "BDie", {840, 6000, 240, 180}, SpriteStyle()),
      RDie(*this, pctField, "RDie", {480, 6000, 240, 180}, SpriteStyle()),
      TankBlue(*this, pctField, "TankBlue", {840, 5760, 240, 90}, SpriteStyle()),
      TankRed(*this, pctField, "TankRed", {480, 5760, 240, 90}, SpriteStyle()),
      lblPause(*this, pctField, "lblPause", {0, 3240, 11745, 375}, PauseStyle()),
      lblStat(*this, *this, "lblStat", {9240, 7770, 2175, 420}, StatusStyle()),
      lblRedScore(*this, *this, "lblRedScore", {8160, 7770, 855, 420},
                  Boxed(Caption("0000", kRedTank, kBig, true))),
      lblRed(*this, *this, "lblRed", {7320, 7800, 735, 360},
             Fitted(Caption("RED:", kBlueTank, kBig, true))),
      lblBlueScore(*this, *this, "lblBlueScore", {6240, 7770, 855, 420},
                   Boxed(Caption("0000", kRedTank, kBig, true))),
      lblBlue(*this, *this, "lblBlue", {5280, 7800, 885, 360},
              Fitted(Caption("BLUE:", kBlueTank, kBig, true))),
      imgScores(*this, *this, "imgScores", {5160, 7680, 6450, 615}),
      imgOutset(*this, *this, "imgOutset", {240, 7560, 11505, 855}),
      imgInset(*this, *this, "imgInset", {120, 7440, 11745, 1095}),
      lblAngle(*this, *this, "lblAngle", {360, 7680, 450, 195},
               Fitted(Caption("Angle:", kBlueTank, Font::Default(), false))),
      lblAng(*this, *this, "lblAng", {1080, 7680, 855, 255},
             Boxed(Caption("30", kRedTank, Font::Default(), false))),
      lblPower(*this, *this, "lblPower", {2160, 7680, 495, 195},
               Fitted(Caption("Power:", kBlueTank, Font::Default(), false))),
      lblPow(*this, *this, "lblPow", {2880, 7680, 855, 255},
             Boxed(Caption("1000", kRedTank, Font::Default(), false))) {
    // The window surface: drawn on only by the paint handler.
    SetScaleMode(Scale::Pixels);
    // Form_Paint ends by putting back this width and the pixel scale as literals of its own, so a
    // change here must be made there too.
    SetDrawWidth(5);
    SetFillStyle(FillStyle::Solid);
    SetForeColor(kBlack);

    // ShotX and ShotY are kept in twips, and so is this readout's scale; the playfield works in
    // pixels.
    Coordinate.SetScaleMode(Scale::Twips);

    // The playfield's standing drawing state.
    pctField.SetFillColor(kGroundGreen);
    pctField.SetFillStyle(FillStyle::Solid);
    pctField.SetDrawWidth(2);
    pctField.SetScaleMode(Scale::Pixels);
    // Form_Paint looks for this tag and draws the frame on the control's container, here the
    // window, just outside the playfield's edges.
    pctField.SetTag("/3D/");
    pctField.SetMouseIcon(assets::InvisibleCursor());

    // Hidden holders still carry data: the Left and Top of TankBlue and TankRed are the tanks'
    // places.
    for (PictureBox* holder : {&BDead, &RDead, &BDie, &RDie, &TankBlue, &TankRed}) {
        holder->SetVisible(false);
    }
    BDead.SetPicture(assets::BDeadPicture());
    RDead.SetPicture(assets::RDeadPicture());
    BDie.SetPicture(assets::BDiePicture());
    RDie.SetPicture(assets::RDiePicture());
    TankBlue.SetPicture(assets::TankBluePicture());
    TankRed.SetPicture(assets::TankRedPicture());
    lblPause.SetVisible(false);

    // These three images get no picture here; their tags make Form_Paint frame the panel.
    // imgOutset lies 120 twips inside imgInset on every side (left 240 against 120, right 11745
    // against 11865). At 15 twips a pixel that is 8 pixels, room for the 3-pixel raised frame.
    imgScores.SetTag("/3D/");
    imgOutset.SetTag("/3DUP/");
    imgInset.SetTag("/3D/");

    // Comes after every control exists. Moving a declaration in the header changes what covers
    // what: the score labels precede imgScores and so lie in front of it.
    StackInCreationOrder();
    SetTabOrder({&pctField, &scrPower, &scrAngle, &cmdFire, &Coordinate});
    BuildMenu();
    // Last, so that nothing set up above can reach a handler before the window is complete.
    WireEvents();
}

// The body runs before any member is destroyed, so tmTimer is still there to be stopped.
frmTank::~frmTank() {
    // No handler may run on a window that is going away.
    tmTimer.SetEnabled(false);
}

// The shortcuts are repeated as text elsewhere: kUsage in main.cpp lists them and Form_Load's
// prompt names F2, so change them together.
void frmTank::BuildMenu() {
    AddMenu("&Game", {
                         {"mnuGameNew", "&New Game", "F2", [this] { mnuGameNew_Click(); }},
                         {"mnuGamePause", "&Pause", "F3", [this] { mnuGamePause_Click(); }},
                         {"mnuGameEnd", "&End Game", "F5", [this] { mnuGameEnd_Click(); }},
                         {"mnuGamePause1", "-", "", nullptr},
                         {"mnuGameCredits", "&Credits", "F8", [this] { mnuGameCredits_Click(); }},
                         {"mnuGameSettings", "&Settings...", "F12", nullptr},
                         {"mnuGamePause2", "-", "", nullptr},
                         {"mnuGameExit", "E&xit", "Ctrl+C", [this] { mnuGameExit_Click(); }},
                     });
}

// Each handler captures this, so the window must stay at one address for as long as its controls
// can raise events.
void frmTank::WireEvents() {
    OnLoad = [this] { Form_Load(); };
    OnPaint = [this] { Form_Paint(); };
    cmdFire.OnClick = [this] { cmdFire_Click(); };
    scrAngle.OnChange = [this] { scrAngle_Change(); };
    scrPower.OnChange = [this] { scrPower_Change(); };
    pctField.OnKeyDown = [this](std::int16_t k, std::int16_t s) { pctField_KeyDown(k, s); };
    pctField.OnKeyUp = [this](std::int16_t k, std::int16_t s) { pctField_KeyUp(k, s); };
    tmTimer.OnTimer = [this] { tmTimer_Timer(); };
}
