// Text fitting cost against the text's size: truncating and wrapping texts of 64 B to
// 32 KB, each beside one measure_text of the same text. Goal: truncating a 4 KB text
// to 200 px costs at most 4 x one measure_text of it (compare BM_Truncate/4096 with
// BM_MeasureText/4096 of the same run). Chat: drawing the open chat holding 50 lines
// of 200 characters (only the newest 8 are laid out and wrapped) beside 8 one-word
// lines. Hit numbers: one snapshot's hit events turned into numbers and markers;
// goal: BM_HitNumbers/100000 at most 2 x BM_HitNumbers/64 of the same run.
// Wrapping with words broken, as failure panels wrap a server's reason: words, and one
// unbroken token (a number of that many digits); goal: the bytes per second of the
// 60 KB texts about those of the 4 KB ones (BM_WrapBreakingWords*/61440 against /4096).
#include <utility>

#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/chat_display.hpp"
#include "ferrow/ui/damage_indicators.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/world_text.hpp"

namespace {

using namespace ferrow;

constexpr float kTextSize = 16.0f;
constexpr float kCutWidth = 200.0f;
constexpr float kWrapWidth = 370.0f;

// Words of mixed length with a few two-byte characters, `bytes` long, ending on a
// character boundary.
std::string sample_text(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "Caravan from Tellwater r\xC3\xA9ported three raiders near the north gate. ";
  text.resize(bytes);
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0U) == 0xC0U) text.pop_back();
  return text;
}

void BM_MeasureText(benchmark::State& state) {
  const std::string text = sample_text(static_cast<std::size_t>(state.range(0)));
  const gfx::Font font = gfx::Font::ui();
  for (auto _ : state) benchmark::DoNotOptimize(gfx::measure_text(text, font, 16));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_Truncate(benchmark::State& state) {
  const std::string text = sample_text(static_cast<std::size_t>(state.range(0)));
  const gfx::Font font = gfx::Font::ui();
  for (auto _ : state) benchmark::DoNotOptimize(ui::truncate_to_width(font, text, kCutWidth, kTextSize));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_Wrap(benchmark::State& state) {
  const std::string text = sample_text(static_cast<std::size_t>(state.range(0)));
  const gfx::Font font = gfx::Font::ui();
  for (auto _ : state) benchmark::DoNotOptimize(ui::wrap_text(font, text, kTextSize, kWrapWidth));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

constexpr float kPanelWidth = 600.0f;

void BM_WrapBreakingWords(benchmark::State& state) {
  const std::string text = sample_text(static_cast<std::size_t>(state.range(0)));
  const ui::FontMeasure measure(gfx::Font::ui());
  for (auto _ : state) benchmark::DoNotOptimize(ui::wrap_text_breaking_words(measure, text, kTextSize, kPanelWidth));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_WrapBreakingWordsOneToken(benchmark::State& state) {
  const std::string text = "1" + std::string(static_cast<std::size_t>(state.range(0)) - 1, '0');
  const ui::FontMeasure measure(gfx::Font::ui());
  for (auto _ : state) benchmark::DoNotOptimize(ui::wrap_text_breaking_words(measure, text, kTextSize, kPanelWidth));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// A chat holding `lines` lines of `text`, drawn open once per iteration.
void chat_draw(benchmark::State& state, std::size_t lines, const std::string& text) {
  ui::ChatDisplay chat;
  for (std::size_t i = 0; i < lines; ++i) {
    ui::ChatLine line;
    line.sender = "Scout";
    line.text = text;
    chat.push_line(std::move(line));
  }
  chat.open = true;
  const gfx::Font font = gfx::Font::ui();
  gfx::RecordingCanvas canvas;
  for (auto _ : state) {
    canvas.clear_commands();
    chat.draw(canvas, font, 1280.0f, 720.0f);
  }
}

void BM_ChatDrawFiftyLongLines(benchmark::State& state) {
  chat_draw(state, ui::kChatLogLines, sample_text(200));
}

void BM_ChatDrawEightWords(benchmark::State& state) {
  chat_draw(state, ui::kChatDrawnLines, "hello");
}

// A snapshot of `range(0)` hit events, half of them on the local player.
void BM_HitNumbers(benchmark::State& state) {
  constexpr std::uint64_t kLocal = 7;
  std::vector<proto::DamageNumberSnapshot> hits(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < hits.size(); ++i) {
    hits[i].amount = static_cast<std::int32_t>(i % 120);
    hits[i].target_id = i % 2 == 0 ? kLocal : 3;
    hits[i].source_id = 3;
    hits[i].hit_angle = 0.5f;
  }
  ui::WorldTexts texts;
  ui::DamageIndicators markers;
  std::uint32_t tick = 0;
  for (auto _ : state) {
    texts.add_hit_numbers(hits, kLocal, ++tick);
    markers.update(hits, kLocal, 0.016f);
    benchmark::DoNotOptimize(texts.texts().size());
  }
}

BENCHMARK(BM_HitNumbers)->Arg(64)->Arg(100000);
BENCHMARK(BM_ChatDrawFiftyLongLines);
BENCHMARK(BM_ChatDrawEightWords);
BENCHMARK(BM_MeasureText)->RangeMultiplier(4)->Range(64, 32 << 10);
BENCHMARK(BM_Truncate)->RangeMultiplier(4)->Range(64, 32 << 10);
BENCHMARK(BM_Wrap)->RangeMultiplier(4)->Range(64, 32 << 10);
BENCHMARK(BM_WrapBreakingWords)->Arg(4096)->Arg(61440);
BENCHMARK(BM_WrapBreakingWordsOneToken)->Arg(4096)->Arg(61440);

}  // namespace
