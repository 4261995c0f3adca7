/*
 * Rewrites GLSL ES 1.00 shader text as GLSL 3.30 core. The version line is cut off first, then a
 * single pass over the rest renames the old keywords for the given stage. The header is put
 * together last, because only that pass finds out whether a fragment output has to be declared.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "ferrow/gfx/material.hpp"

namespace ferrow::gfx {
namespace {

constexpr std::string_view kFragOutput = "ferrow_frag_color";

bool ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Replaces whole-word identifiers outside comments; keeps everything else byte for byte.
std::string replace_words(std::string_view src, ShaderStage stage, bool& uses_frag_color) {
  std::string out;
  out.reserve(src.size() + 64);
  std::size_t i = 0;
  while (i < src.size()) {
    // A comment is copied whole, so the words in it keep their spelling. The newline that ends it
    // is left for the next turn of the loop, and a comment without an end runs to the end of the
    // source.
    if (src.compare(i, 2, "//") == 0) {
      const std::size_t end = src.find('\n', i);
      const std::size_t stop = end == std::string_view::npos ? src.size() : end;
      out.append(src.substr(i, stop - i));
      i = stop;
      continue;
    }
    if (src.compare(i, 2, "/*") == 0) {
      const std::size_t end = src.find("*/", i + 2);
      const std::size_t stop = end == std::string_view::npos ? src.size() : end + 2;
      out.append(src.substr(i, stop - i));
      i = stop;
      continue;
    }
    if (ident_char(src[i]) && (i == 0 || !ident_char(src[i - 1]))) {
      std::size_t end = i;
      while (end < src.size() && ident_char(src[end])) ++end;
      // The whole run of identifier characters is compared, so texture2DLod or my_varying passes
      // through unchanged.
      const std::string_view word = src.substr(i, end - i);
      if (word == "attribute" && stage == ShaderStage::Vertex) {
        out.append("in");
      } else if (word == "varying") {
        out.append(stage == ShaderStage::Vertex ? "out" : "in");
      } else if (word == "texture2D") {
        out.append("texture");
      } else if (word == "gl_FragColor" && stage == ShaderStage::Fragment) {
        out.append(kFragOutput);
        uses_frag_color = true;
      } else {
        out.append(word);
      }
      i = end;
      continue;
    }
    out.push_back(src[i]);
    ++i;
  }
  return out;
}

// Drops a leading "#version ..." line (after blank lines); returns the rest.
std::string_view strip_version(std::string_view src) {
  std::size_t at = 0;
  while (at < src.size() && std::isspace(static_cast<unsigned char>(src[at])) != 0) ++at;
  // For a blank source, at equals the size, which compare accepts as a position, and the source
  // comes back as it was.
  if (src.compare(at, 8, "#version") != 0) return src;
  const std::size_t end = src.find('\n', at);
  return end == std::string_view::npos ? std::string_view{} : src.substr(end + 1);
}

}  // namespace

std::string translate_es100_to_330(std::string_view source, ShaderStage stage) {
  bool uses_frag_color = false;
  const std::string_view rest = strip_version(source);
  const auto consumed = source.substr(0, source.size() - rest.size());
  const auto first_line = 1 + std::count(consumed.begin(), consumed.end(), '\n');
  const std::string body = replace_words(rest, stage, uses_frag_color);
  std::string out = "#version 330 core\n";
  if (uses_frag_color) {
    out.append("out vec4 ");
    out.append(kFragOutput);
    out.append(";\n");
  }
  out.append("#line " + std::to_string(first_line) + "\n");
  out.append(body);
  return out;
}

}  // namespace ferrow::gfx
