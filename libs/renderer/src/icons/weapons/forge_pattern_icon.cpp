#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Forge Pattern icon, a belt-fed light machine gun on its bipod, 256x192, muzzle to the left.
// A long barrel with six bands and a muzzle cap; a two-legged bipod under its front half; a deep
// receiver with a barred side vent; a tall upper housing topped by a rail with eight orange studs; a
// stepped block with six orange studs in front of the receiver; the trigger guard and the grip under
// the receiver; a stock with a butt plate.
namespace ferrow::render::icons {
namespace {

constexpr Rgba kForgePatternAccent = 0xff2880d0;       // orange: the stud faces
constexpr Rgba kForgePatternAccentLight = 0xff4098e8;  // light orange: the rail studs' top strips

constexpr auto kForgePatternDrawing = std::to_array<IconFill>({
    {8, 72, 128, 14, kWeaponOutline},           // barrel: outline
    {10, 74, 124, 10, kWeaponBody},             // barrel: face
    {10, 74, 124, 2, kWeaponLight},             // barrel: top strip
    {10, 82, 124, 2, kWeaponShade},             // barrel: bottom strip
    {26, 70, 4, 18, kWeaponOutline},            // barrel band 1: outline
    {27, 72, 2, 14, kWeaponShade},              // barrel band 1: inner strip
    {42, 70, 4, 18, kWeaponOutline},            // barrel band 2: outline
    {43, 72, 2, 14, kWeaponShade},              // barrel band 2: inner strip
    {58, 70, 4, 18, kWeaponOutline},            // barrel band 3: outline
    {59, 72, 2, 14, kWeaponShade},              // barrel band 3: inner strip
    {74, 70, 4, 18, kWeaponOutline},            // barrel band 4: outline
    {75, 72, 2, 14, kWeaponShade},              // barrel band 4: inner strip
    {90, 70, 4, 18, kWeaponOutline},            // barrel band 5: outline
    {91, 72, 2, 14, kWeaponShade},              // barrel band 5: inner strip
    {106, 70, 4, 18, kWeaponOutline},           // barrel band 6: outline
    {107, 72, 2, 14, kWeaponShade},             // barrel band 6: inner strip
    {8, 68, 10, 22, kWeaponOutline},            // muzzle cap: outline
    {10, 70, 6, 18, kWeaponDark},               // muzzle cap: face
    {10, 70, 6, 2, kWeaponBody},                // muzzle cap: top strip
    {126, 64, 80, 36, kWeaponOutline},          // receiver: outline
    {128, 66, 76, 32, kWeaponBody},             // receiver: face
    {128, 66, 76, 2, kWeaponLight},             // receiver: top strip
    {128, 96, 76, 2, kWeaponShade},             // receiver: bottom strip
    {138, 78, 30, 4, kWeaponDark},              // side vent: slot
    {140, 78, 2, 4, kWeaponLight},              // side vent: bar 1
    {146, 78, 2, 4, kWeaponLight},              // side vent: bar 2
    {154, 78, 2, 4, kWeaponLight},              // side vent: bar 3
    {162, 78, 2, 4, kWeaponLight},              // side vent: bar 4
    {120, 40, 60, 30, kWeaponOutline},          // upper housing: outline
    {122, 42, 56, 26, kWeaponBody},             // upper housing: face
    {122, 42, 56, 2, kWeaponLight},             // upper housing: top strip
    {122, 66, 56, 2, kWeaponShade},             // upper housing: bottom strip
    {126, 46, 48, 2, kWeaponDark},              // upper housing: top groove
    {126, 62, 48, 2, kWeaponDark},              // upper housing: bottom groove
    {116, 32, 70, 8, kWeaponOutline},           // top rail: outline
    {118, 34, 66, 4, kWeaponDark},              // top rail: face
    {122, 34, 4, 4, kForgePatternAccent},       // rail stud 1: face
    {122, 34, 4, 2, kForgePatternAccentLight},  // rail stud 1: top strip
    {130, 34, 4, 4, kForgePatternAccent},       // rail stud 2: face
    {130, 34, 4, 2, kForgePatternAccentLight},  // rail stud 2: top strip
    {138, 34, 4, 4, kForgePatternAccent},       // rail stud 3: face
    {138, 34, 4, 2, kForgePatternAccentLight},  // rail stud 3: top strip
    {146, 34, 4, 4, kForgePatternAccent},       // rail stud 4: face
    {146, 34, 4, 2, kForgePatternAccentLight},  // rail stud 4: top strip
    {154, 34, 4, 4, kForgePatternAccent},       // rail stud 5: face
    {154, 34, 4, 2, kForgePatternAccentLight},  // rail stud 5: top strip
    {162, 34, 4, 4, kForgePatternAccent},       // rail stud 6: face
    {162, 34, 4, 2, kForgePatternAccentLight},  // rail stud 6: top strip
    {170, 34, 4, 4, kForgePatternAccent},       // rail stud 7: face
    {170, 34, 4, 2, kForgePatternAccentLight},  // rail stud 7: top strip
    {178, 34, 4, 4, kForgePatternAccent},       // rail stud 8: face
    {178, 34, 4, 2, kForgePatternAccentLight},  // rail stud 8: top strip
    {116, 70, 8, 6, kWeaponOutline},            // stepped block, tier 1: outline
    {118, 72, 4, 2, kWeaponDark},               // stepped block, tier 1: face
    {112, 76, 12, 6, kWeaponOutline},           // stepped block, tier 2: outline
    {114, 78, 8, 2, kWeaponDark},               // stepped block, tier 2: face
    {110, 82, 16, 6, kWeaponOutline},           // stepped block, tier 3: outline
    {112, 84, 12, 2, kWeaponDark},              // stepped block, tier 3: face
    {108, 88, 20, 6, kWeaponOutline},           // stepped block, tier 4: outline
    {110, 90, 16, 2, kWeaponDark},              // stepped block, tier 4: face
    {106, 94, 24, 6, kWeaponOutline},           // stepped block, tier 5: outline
    {108, 96, 20, 2, kWeaponDark},              // stepped block, tier 5: face
    {114, 84, 2, 2, kForgePatternAccent},       // block stud 1
    {118, 84, 2, 2, kForgePatternAccent},       // block stud 2
    {122, 84, 2, 2, kForgePatternAccent},       // block stud 3
    {112, 96, 2, 2, kForgePatternAccent},       // block stud 4
    {118, 96, 2, 2, kForgePatternAccent},       // block stud 5
    {124, 96, 2, 2, kForgePatternAccent},       // block stud 6
    {172, 98, 16, 10, kWeaponOutline},          // trigger guard: outline
    {174, 100, 12, 6, kWeaponDark},             // trigger guard: face
    {188, 98, 16, 26, kWeaponOutline},          // grip: outline
    {190, 100, 12, 22, kWeaponBody},            // grip: face
    {190, 100, 2, 22, kWeaponLight},            // grip: left strip
    {200, 100, 2, 22, kWeaponShade},            // grip: right strip
    {204, 68, 44, 30, kWeaponOutline},          // stock: outline
    {206, 70, 40, 26, kWeaponBody},             // stock: face
    {206, 70, 40, 2, kWeaponLight},             // stock: top strip
    {206, 94, 40, 2, kWeaponShade},             // stock: bottom strip
    {248, 66, 4, 32, kWeaponOutline},           // butt plate: outline
    {248, 68, 2, 28, kWeaponShade},             // butt plate: strip
    {30, 86, 4, 22, kWeaponOutline},            // bipod front leg: upper segment
    {26, 108, 4, 24, kWeaponOutline},           // bipod front leg: middle segment
    {22, 132, 4, 22, kWeaponOutline},           // bipod front leg: lower segment
    {28, 88, 2, 18, kWeaponDark},               // bipod front leg: upper strip
    {24, 110, 2, 20, kWeaponDark},              // bipod front leg: middle strip
    {20, 134, 2, 18, kWeaponDark},              // bipod front leg: lower strip
    {14, 152, 16, 4, kWeaponOutline},           // bipod front foot: outline
    {16, 152, 12, 2, kWeaponShade},             // bipod front foot: top strip
    {40, 86, 4, 22, kWeaponOutline},            // bipod rear leg: upper segment
    {44, 108, 4, 24, kWeaponOutline},           // bipod rear leg: middle segment
    {48, 132, 4, 22, kWeaponOutline},           // bipod rear leg: lower segment
    {42, 88, 2, 18, kWeaponDark},               // bipod rear leg: upper strip
    {46, 110, 2, 20, kWeaponDark},              // bipod rear leg: middle strip
    {50, 134, 2, 18, kWeaponDark},              // bipod rear leg: lower strip
    {44, 152, 16, 4, kWeaponOutline},           // bipod rear foot: outline
    {46, 152, 12, 2, kWeaponShade},             // bipod rear foot: top strip
});

}  // namespace

std::span<const IconFill> weapon_forge_pattern_icon_drawing() {
  return kForgePatternDrawing;
}

void paint_weapon_forge_pattern_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                     std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kForgePatternDrawing);
}

}  // namespace ferrow::render::icons
