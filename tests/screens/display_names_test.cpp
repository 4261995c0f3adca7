// What reaches the screen names items and places as the player knows them:
// never a kind's or a map template's identifier ("MetalPlate",
// "AbandonedSettlement").
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/tutorial_choice_screen.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/item_text.hpp"

#include "bench_test_support.hpp"

namespace ferrow::test {
namespace {

// Plain ASCII ranges, independent of the locale. A byte of a multi-byte UTF-8 character falls in
// none of them, so it ends a word just as a space does.
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_word_char(char c) { return is_lower(c) || is_upper(c) || (c >= '0' && c <= '9'); }

// Words the item names themselves are written with: the medi-kit's blueprint
// is "Blueprint: MediKit Schematics" in the item catalogue.
constexpr std::string_view kNamedWords[] = {"MediKit"};

// The first word of `text` written as an identifier: two lower-case letters
// run straight into a capital ("MetalPlate", "ViperMk2"); words such as "PvE"
// or "Mk2" are not, nor the catalogue's own words.
std::optional<std::string> identifier_in(std::string_view text) {
  // Walks the text word by word, with [start, end) as the current word. Two separators in a row
  // give an empty word, which passes through both checks below without a match.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && is_word_char(text[end])) ++end;
    const std::string_view word = text.substr(start, end - start);
    // The whole word has to match: "MediKit" is let through, while a longer word that merely
    // contains it is still examined.
    if (std::find(std::begin(kNamedWords), std::end(kNamedWords), word) != std::end(kNamedWords)) {
      start = end + 1;
      continue;
    }
    // For "MetalPlate" the match comes at i = 3, with 'a', 'l', 'P'. "PvE" has a single lower-case
    // letter before its capital, so it never matches. Writing the bound as i + 2 < end keeps all
    // three letters inside the word and avoids unsigned wrap-around on words shorter than two.
    for (std::size_t i = start; i + 2 < end; ++i) {
      if (is_lower(text[i]) && is_lower(text[i + 1]) && is_upper(text[i + 2])) {
        return std::string(text.substr(start, end - start));
      }
    }
    // Steps over the separator. At the end of the text this is one past the size, which the loop
    // condition turns into a stop.
    start = end + 1;
  }
  return std::nullopt;
}

// Every kind, the payload kinds once per map template.
std::vector<ItemKind> every_item_kind() {
  std::vector<ItemKind> kinds;
  for (std::uint32_t i = 0; i < kItemKindCount; ++i) {
    // The index stays below kItemKindCount, so the optional is expected to hold a tag; the same
    // goes for the map template index below.
    const ItemKindTag tag = *item_kind_tag_from_index(i);
    if (tag == ItemKindTag::EncryptedLocationData) {
      for (std::uint32_t m = 0; m < kMapTemplateCount; ++m) {
        kinds.push_back(ItemKind::encrypted_location_data(*map_template_from_index(m)));
      }
    } else if (tag == ItemKindTag::MapKey) {
      // Map keys get one entry with a fixed id, unlike the location data above, which gets one per
      // template.
      kinds.push_back(ItemKind::map_key(MapTemplateId{7}));
    } else {
      kinds.emplace_back(tag);
    }
  }
  return kinds;
}

// Checks every text the canvas recorded, whatever part of the screen drew it, so a new label is
// covered without changing the tests.
void expect_no_identifier(const gfx::RecordingCanvas& canvas, std::string_view where) {
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    const std::optional<std::string> word = identifier_in(text.text);
    // The message after << is evaluated only when the expectation fails, which is when `word`
    // holds a value, so dereferencing it there is valid.
    EXPECT_FALSE(word) << where << ": \"" << text.text << "\" shows " << *word;
  }
}

// Tests the checker itself, since the tests below would pass without proving anything if it never
// found an identifier.
TEST(DisplayNames, TheIdentifierCheckTellsIdentifiersFromWords) {
  for (const std::string_view text : {"MetalPlate: 5 / 2", "AbandonedSettlement access", "2x PartLightWeapon",
                                      "Viper ViperMk2"}) {
    EXPECT_TRUE(identifier_in(text)) << text;
  }
  // The empty string is here for the case where the scan has no word to look at.
  for (const std::string_view text : {"Metal Plate: 5 / 2", "Safe PvE environment", "Skip to PvP", "Viper Mk2",
                                      "SCANNED: Stim Pack", "CND 40%", ""}) {
    EXPECT_FALSE(identifier_in(text)) << text;
  }
}

TEST(DisplayNames, EveryItemKindAndLocationHasADisplayNameThatIsNoIdentifier) {
  for (const ItemKind& kind : every_item_kind()) {
    const std::string name = ui::item_display_name(kind);
    EXPECT_FALSE(identifier_in(name)) << to_string(kind) << " shows as \"" << name << "\"";
    // The fallback name would pass the identifier check, so a kind without a name of its own has
    // to be ruled out separately.
    EXPECT_NE(name, ui::kUnknownItemName) << to_string(kind);
  }
  for (std::uint32_t m = 0; m < kMapTemplateCount; ++m) {
    const MapTemplate map = *map_template_from_index(m);
    const std::string_view name = proto::map_display_name(map);
    EXPECT_FALSE(identifier_in(name)) << map_template_name(map) << " shows as \"" << name << "\"";
  }
}

// A recipe that needs and makes `kind`; primed, its input is discounted, so the
// detail draws the material line in pieces.
proto::RecipeSnapshot recipe_of(const ItemKind& kind, bool discounted) {
  // Materials and inputs must agree: 4 needed and 5 held, which the bench draws as "5 / 4". The
  // output keeps the count that recipe() gave it and only its kind is replaced.
  proto::RecipeSnapshot r = recipe(100, "Field Kit");
  r.inputs = {{kind, 4}};
  r.materials = {{kind, 4, 5, 0, false}};
  r.outputs.front().kind = kind;
  if (discounted) {
    r = primed(std::move(r));
    // Set after primed() returns, so this discounted count of 2 is the one that stays.
    r.primed_inputs = std::vector<ItemCount>{{kind, 2}};
  }
  return r;
}

using BenchDisplayNames = BenchTest;

// Each kind goes through the fabricate view twice, at full price and discounted, and then through
// the repair view, so a name that is right in one place and raw in another is still caught.
TEST_F(BenchDisplayNames, MaterialsOutputsCostsAndYieldsOfEveryKindShowDisplayNames) {
  for (const ItemKind& kind : every_item_kind()) {
    SCOPED_TRACE(to_string(kind));
    const std::string name = ui::item_display_name(kind);
    for (const bool discounted : {false, true}) {
      offer_and_frame(crafting_update({recipe_of(kind, discounted)}));
      const gfx::RecordingCanvas& canvas = harness.draw();
      expect_no_identifier(canvas, discounted ? "fabricate, discounted" : "fabricate");
      EXPECT_TRUE(drawn_text(canvas, "2x " + name)) << "the output line";
      // At full price the line is one text, "name: 5 / 4". Discounted, it is drawn in pieces, so
      // only the piece with the name and colon can be looked up.
      EXPECT_TRUE(discounted ? drawn_text(canvas, name + ":") : drawn_text(canvas, name + ": 5 / 4"))
          << "the material line";
    }
    proto::RepairableItem item = damaged("Viper Rifle", grid_cell(0, 0), 0.5f);
    // Cost and materials describe the same need, 2 with 5 held, hence the "5 / 2" below. The
    // salvage yield of 1 to 3 is covered by the identifier check alone.
    item.repair_cost = {{kind, 2}};
    item.materials = {{kind, 2, 5, 0, false}};
    item.salvage_yield = std::vector<YieldRange>{{kind, 1, 3}};
    offer_and_frame(repair_update({item}));
    const gfx::RecordingCanvas& canvas = harness.draw();
    expect_no_identifier(canvas, "repair");
    EXPECT_TRUE(drawn_text(canvas, "  " + name + ": 5 / 2")) << "the cost line";
  }
}

TEST(TutorialChoiceDisplayNames, TheCardsNameTheLocationAsThePlayerKnowsIt) {
  for (const screens::DeploymentCard& card : screens::TutorialChoiceScreen::cards()) {
    for (const std::string_view line : card.bullets) EXPECT_FALSE(identifier_in(line)) << line;
    EXPECT_FALSE(identifier_in(card.title));
    EXPECT_FALSE(identifier_in(card.tag_line));
  }
  // Relies on the second card being the one for this location. The expected bullet is built from
  // the map's display name, so renaming the map in one place only makes this fail.
  const auto& bullets = screens::TutorialChoiceScreen::cards()[1].bullets;
  EXPECT_NE(std::find(bullets.begin(), bullets.end(),
                      std::string(proto::map_display_name(MapTemplate::AbandonedSettlement)) + " access"),
            bullets.end());
}

}  // namespace
}  // namespace ferrow::test
