/*
 * Runs shader sources through translate_es100_to_330 and compares the whole output text, so a
 * change in spacing or in the order of the added lines fails too. The stage matters: varying
 * becomes out in a vertex shader and in in a fragment shader.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/material.hpp"

namespace ferrow::gfx {
namespace {

struct TranslateCase {
  std::string name;
  ShaderStage stage;
  std::string source;
  std::string expected;
};

TEST(GlslTranslateTest, RewritesTheEs100DialectOnly) {
  const std::vector<TranslateCase> cases = {
      {"vertex qualifiers", ShaderStage::Vertex, "#version 100\nattribute vec3 position;\nvarying vec2 uv;\n",
       "#version 330 core\n#line 2\nin vec3 position;\nout vec2 uv;\n"},
      {"fragment output and sampling", ShaderStage::Fragment,
       "#version 100\nvarying vec2 uv;\nvoid main() { gl_FragColor = texture2D(Texture, uv); }\n",
       "#version 330 core\nout vec4 ferrow_frag_color;\n#line 2\nin vec2 uv;\n"
       "void main() { ferrow_frag_color = texture(Texture, uv); }\n"},
      {"whole words only", ShaderStage::Vertex, "float my_varying; float attributes; float texture2Dx;\n",
       "#version 330 core\n#line 1\nfloat my_varying; float attributes; float texture2Dx;\n"},
      {"comments stay as written", ShaderStage::Fragment,
       "// varying texture2D\n/* gl_FragColor */ float a;\n",
       "#version 330 core\n#line 1\n// varying texture2D\n/* gl_FragColor */ float a;\n"},
      {"version after blank lines", ShaderStage::Vertex, "\n\n#version 100\nattribute float a;\n",
       "#version 330 core\n#line 4\nin float a;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(translate_es100_to_330(c.source, c.stage), c.expected);
  }
}

}  // namespace
}  // namespace ferrow::gfx
