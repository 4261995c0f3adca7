/*
 * Pins down how an update manifest is read from JSON and written back as compact JSON.
 * read_signed_manifest takes the whole document, a signature plus a manifest, and gives either the
 * parsed record or an error text. serialize_update_manifest turns the manifest part into a fixed
 * byte sequence, which must not depend on the whitespace, key order or unknown fields of the
 * published text. Small helpers build documents by joining raw text, so a test can put broken JSON
 * at an exact spot. The wording of errors is tested too, with the line and column at their end.
 */
#include "ferrow/self_update/manifest.hpp"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ferrow::update {
namespace {

using ::testing::HasSubstr;

const std::string kZeros(64, '0');

// The published layout: free whitespace, another key order, an unknown field,
// platforms in alphabetical order.
const char* const kWorkedExample = R"({
  "platforms": {
    "MacOsArm64": { "size": 2000, "url": "/mac",
      "sha256": "0000000000000000000000000000000000000000000000000000000000000000" },
    "WindowsX64": { "url": "/win", "size": 1000,
      "sha256": "0000000000000000000000000000000000000000000000000000000000000000" }
  },
  "comment": "not signed",
  "version": "1.2.3",
  "manifest_version": 1,
  "released_at": "2025-06-01",
  "git_sha": "abc1234"
})";

// What kWorkedExample has to become: fields in declaration order, WindowsX64 ahead of MacOsArm64,
// the unknown field gone. This is the manifest alone, without the signature around it.
const char* const kWorkedCompact =
    R"({"manifest_version":1,"version":"1.2.3","git_sha":"abc1234","released_at":"2025-06-01","platforms":{"WindowsX64":{"url":"/win","sha256":"0000000000000000000000000000000000000000000000000000000000000000","size":1000},"MacOsArm64":{"url":"/mac","sha256":"0000000000000000000000000000000000000000000000000000000000000000","size":2000}}})";

// Joins the text without parsing it, so a malformed manifest reaches the reader unchanged.
std::string document(const std::string& manifest) {
  return R"({"signature":"sig","manifest":)" + manifest + "}";
}

// A valid manifest with one field's value replaced.
std::string manifest_with(const std::string& name, const std::string& value) {
  // Values are raw JSON, so text needs its own quotes: passing 100 for version gives a number
  // there, not a string. A name that matches none of these fields returns the valid manifest
  // unchanged, so a misspelt name would leave the test checking nothing.
  std::string fields[][2] = {{"manifest_version", "1"},
                             {"version", R"("1.0.0")"},
                             {"git_sha", R"("abc")"},
                             {"released_at", R"("today")"},
                             {"platforms", "{}"}};
  std::string out = "{";
  for (auto& [field, text] : fields) {
    // Before the first field, out holds just the opening brace, so commas start with the second
    // field.
    if (out.size() > 1) out += ",";
    out += "\"" + field + "\":" + (field == name ? value : text);
  }
  return out + "}";
}

Result<SignedManifest, std::string> read_manifest(const std::string& manifest) {
  return read_signed_manifest(document(manifest));
}

TEST(ManifestWriter, WorkedExampleGivesTheSignedBytes) {
  const Result<SignedManifest, std::string> read = read_manifest(kWorkedExample);
  ASSERT_TRUE(read.ok()) << read.error();
  const std::string compact = serialize_update_manifest(read->manifest);
  // A signature covers exact bytes, so even one extra blank or a final newline would matter.
  EXPECT_EQ(compact.size(), 333U);
  EXPECT_EQ(compact, kWorkedCompact);

  // The compact form read back (declaration order, no unknown field) writes the same bytes.
  const Result<SignedManifest, std::string> again = read_manifest(kWorkedCompact);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(serialize_update_manifest(again->manifest), kWorkedCompact);
}

TEST(ManifestWriter, PlatformsInDeclarationOrderAndEmptyMap) {
  struct Case {
    // Artifacts in array form, in the order url, sha256, size.
    const char* platforms;
    const char* compact_platforms;
  };
  // The first case goes in as Mac, Linux, Windows and comes out as Linux, Windows, Mac, which is
  // neither input order nor the alphabet. The sha256 texts are single letters and come back as
  // given: they are not checked for length or changed in case here.
  const Case cases[] = {
      {R"({"MacOsArm64":["/a","A",1],"LinuxX64":["/l","L",2],"WindowsX64":["/w","W",3]})",
       R"("platforms":{"LinuxX64":{"url":"/l","sha256":"L","size":2},"WindowsX64":{"url":"/w","sha256":"W","size":3},"MacOsArm64":{"url":"/a","sha256":"A","size":1}}})"},
      {"{}", R"("platforms":{}})"},
      // A repeated key: the last entry is the one read and signed.
      {R"({"LinuxX64":["/first","F",1],"LinuxX64":["/second","S",2]})",
       R"("platforms":{"LinuxX64":{"url":"/second","sha256":"S","size":2}}})"},
  };
  for (const Case& c : cases) {
    const Result<SignedManifest, std::string> read = read_manifest(manifest_with("platforms", c.platforms));
    ASSERT_TRUE(read.ok()) << c.platforms << ": " << read.error();
    // platforms is the last field, so matching the end also covers the closing braces and rules
    // out any further entry.
    EXPECT_THAT(serialize_update_manifest(read->manifest), ::testing::EndsWith(c.compact_platforms))
        << c.platforms;
  }
}

TEST(ManifestWriter, EscapesOnlyWhatTheTableSays) {
  struct Case {
    const char* published;  // JSON string as published
    const char* compact;    // as written in the compact form
  };
  // Control characters keep an escape, the short form where JSON has one and lower-case hex
  // otherwise. Everything else is written raw: an escaped slash loses its backslash, and 0x7F
  // stays a plain byte. The pair d83d, de00 joins into U+1F600, which is the four bytes F0 9F 98
  // 80. The escaped zero must survive too, so the text cannot be handled as a null-terminated
  // string.
  const Case cases[] = {
      {R"("q\"b\\n\nc\u0001")", R"("q\"b\\n\nc\u0001")"},
      {R"("\b\t\f\r")", R"("\b\t\f\r")"},
      {R"("\u001f\u0000")", R"("\u001f\u0000")"},
      {R"("a\/b/c")", R"("a/b/c")"},
      {R"("\u00e9\ud83d\ude00")", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
      {"\"\x7F\"", "\"\x7F\""},
      {"\"\xE2\x86\x92\"", "\"\xE2\x86\x92\""},
  };
  for (const Case& c : cases) {
    const Result<SignedManifest, std::string> read = read_manifest(manifest_with("version", c.published));
    ASSERT_TRUE(read.ok()) << c.published << ": " << read.error();
    // The comma after the value pins its end, so extra characters after the expected text would
    // fail.
    const std::string expected = std::string(R"("version":)") + c.compact + ",";
    EXPECT_THAT(serialize_update_manifest(read->manifest), HasSubstr(expected)) << c.published;
  }
}

TEST(ManifestWriter, NumbersHaveNoSignZerosOrExponent) {
  UpdateManifest manifest;
  manifest.manifest_version = 0;
  // The largest 64-bit value, 2^64 - 1. A double cannot hold it exactly, so a writer that went
  // through floating point would change the digits.
  manifest.platforms[Platform::MacOsX64] = ArtifactInfo{"u", "s", 18446744073709551615ULL};
  EXPECT_EQ(
      serialize_update_manifest(manifest),
      R"({"manifest_version":0,"version":"","git_sha":"","released_at":"","platforms":{"MacOsX64":{"url":"u","sha256":"s","size":18446744073709551615}}})");
}

TEST(ManifestReader, AcceptsEveryRecordFormAndTheWidestNumbers) {
  struct Case {
    const char* name;
    std::string body;
  };
  // The same version, signature and size appear in every case below, so one set of checks fits all
  // of them.
  const std::string linux_entry = R"({"LinuxX64":{"url":"/l","sha256":"S","size":18446744073709551615}})";
  const Case cases[] = {
      {"object form with surrounding whitespace",
       " \t\r\n" + document(manifest_with("platforms", linux_entry)) + "\n "},
      {"array forms",
       R"([[4294967295,"1.0.0","abc","today",{"LinuxX64":["/l","S",18446744073709551615]}],"sig"])"},
      {"keys compared after unescaping",
       R"({"\u0073ignature":"sig","manifest":{"manifest_version":1,"vers\u0069on":"1.0.0","git_sha":"abc",)"
       R"("released_at":"today","platforms":{"Linux\u005864":["/l","S",18446744073709551615]}}})"},
      {"unknown fields of any kind",
       document(R"({"x":[1,{"y":null}],"manifest_version":4294967295,"z":-1.5e3,)"
                R"("version":"1.0.0","git_sha":"abc","released_at":"today",)"
                R"("w":true,"platforms":{"LinuxX64":{"url":"/l","more":{},)"
                R"("sha256":"S","size":18446744073709551615}}})")},
  };
  for (const Case& c : cases) {
    const Result<SignedManifest, std::string> read = read_signed_manifest(c.body);
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.error();
    EXPECT_EQ(read->signature, "sig") << c.name;
    EXPECT_EQ(read->manifest.version, "1.0.0") << c.name;
    // ASSERT here, because at() below would throw if the entry were absent.
    ASSERT_EQ(read->manifest.platforms.count(Platform::LinuxX64), 1U) << c.name;
    EXPECT_EQ(read->manifest.platforms.at(Platform::LinuxX64).size, 18446744073709551615ULL) << c.name;
  }
}

TEST(ManifestReader, SkipsDeeplyNestedUnknownValues) {
  // A reader that called itself once per bracket could run out of stack at this depth, so unknown
  // values must be skipped without such recursion.
  const std::size_t depth = 200000;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  // The nested value comes before the known fields, so the reader must find its exact end to read
  // the rest.
  const Result<SignedManifest, std::string> read = read_signed_manifest(
      R"({"extra":)" + nested + R"(,"signature":"sig","manifest":)" + kWorkedCompact + "}");
  // The message is cut to 200 characters to keep a failure readable.
  ASSERT_TRUE(read.ok()) << read.error().substr(0, 200);
  EXPECT_EQ(serialize_update_manifest(read->manifest), kWorkedCompact);
}

// Errors found while reading come before errors about what is absent. The document with two
// signatures has no manifest either, yet the duplicate is what gets reported. Missing fields are
// looked for at the end of an object, in declaration order: with version and platforms both
// absent, version is named.
TEST(ManifestReader, RejectsTheWholeDocument) {
  struct Case {
    const char* name;
    std::string body;
    // Part of the message, not all of it; the position that follows is checked by pattern in the
    // loop.
    const char* error;
  };
  // Limits are tested one step outside: 4294967296 is 2^32, and 18446744073709551616 is 2^64.
  // Whole numbers written as 1.0 or 1e0 still count as floating point and are refused. For the
  // outer array, one element is a wrong length, a third element is trailing characters, and a
  // comma after the second is a trailing comma. In the invalid UTF-8 case, C3 opens a two-byte
  // sequence but 28 cannot continue it. An unknown field may hold any value, but it must still be
  // valid JSON, so nul fails.
  const Case cases[] = {
      {"platform key in another case", document(manifest_with("platforms", R"({"linuxX64":["/l","S",1]})")),
       "unknown variant `linuxX64`, expected one of `LinuxX64`, `WindowsX64`, `MacOsX64`, `MacOsArm64`"},
      {"a fifth platform", document(manifest_with("platforms", R"({"LinuxArm64":["/l","S",1]})")),
       "unknown variant `LinuxArm64`"},
      {"a repeated manifest field", document(R"({"version":"1","manifest_version":1,"version":"2"})"),
       "duplicate field `version`"},
      {"a repeated signature", R"({"signature":"a","signature":"b"})", "duplicate field `signature`"},
      {"first missing field in declaration order",
       document(R"({"manifest_version":1,"git_sha":"a","released_at":"b"})"), "missing field `version`"},
      {"missing signature", R"({"manifest":)" + std::string(kWorkedCompact) + "}",
       "missing field `signature`"},
      {"missing artifact size",
       document(manifest_with("platforms", R"({"LinuxX64":{"url":"/l","sha256":"S"}})")),
       "missing field `size`"},
      {"manifest_version above u32", document(manifest_with("manifest_version", "4294967296")),
       "invalid value: integer `4294967296`, expected u32"},
      {"manifest_version negative", document(manifest_with("manifest_version", "-1")),
       "invalid value: integer `-1`, expected u32"},
      {"manifest_version with a fraction", document(manifest_with("manifest_version", "1.0")),
       "invalid type: floating point `1.0`, expected u32"},
      {"manifest_version with an exponent", document(manifest_with("manifest_version", "1e0")),
       "invalid type: floating point `1e0`, expected u32"},
      {"manifest_version as a string", document(manifest_with("manifest_version", R"("1")")),
       "invalid type: string \"1\", expected u32"},
      {"size above u64",
       document(manifest_with("platforms", R"({"LinuxX64":["/l","S",18446744073709551616]})")),
       "invalid value: integer `18446744073709551616`, expected u64"},
      {"text field null", document(manifest_with("git_sha", "null")),
       "invalid type: null, expected a string"},
      {"text field a number", document(manifest_with("version", "100")),
       "invalid type: integer `100`, expected a string"},
      {"platforms as an array", document(manifest_with("platforms", "[]")),
       "invalid type: sequence, expected a map"},
      {"platforms null", document(manifest_with("platforms", "null")), "invalid type: null, expected a map"},
      {"fifth array element not a map", document(R"([1,"1.0.0","abc","today",[]])"),
       "invalid type: sequence, expected a map"},
      {"a record inside the array form is checked too", R"([{"manifest_version":1}])",
       "missing field `version`"},
      {"signed manifest array of one", std::string("[") + kWorkedCompact + "]",
       "invalid length 1, expected struct SignedManifest with 2 elements"},
      {"signed manifest array of three", std::string("[") + kWorkedCompact + R"(,"sig","more"])",
       "trailing characters"},
      {"signed manifest array with a trailing comma", std::string("[") + kWorkedCompact + R"(,"sig",])",
       "trailing comma"},
      {"empty artifact array", document(manifest_with("platforms", R"({"LinuxX64":[]})")),
       "invalid length 0, expected struct ArtifactInfo with 3 elements"},
      {"short manifest array", document(R"([1,"1.0.0"])"),
       "invalid length 2, expected struct UpdateManifest with 5 elements"},
      {"record as a string", document(manifest_with("platforms", R"({"LinuxX64":"x"})")),
       "invalid type: string \"x\", expected struct ArtifactInfo"},
      {"document as a number", "42", "invalid type: integer `42`, expected struct SignedManifest"},
      {"bytes after the document", std::string(R"({"signature":"s","manifest":)") + kWorkedCompact + "} x",
       "trailing characters"},
      {"a second document", std::string(R"({"signature":"s","manifest":)") + kWorkedCompact + "}{}",
       "trailing characters"},
      {"byte-order mark", "\xEF\xBB\xBF" + document(kWorkedCompact), "expected value at line 1 column 1"},
      {"form feed is not whitespace", "\f" + document(kWorkedCompact), "expected value"},
      {"empty body", "", "EOF while parsing a value"},
      {"cut document", document(kWorkedCompact).substr(0, 100), "EOF while parsing"},
      {"raw control character in a string", document(manifest_with("version", "\"1\n\"")),
       "control character"},
      {"invalid UTF-8 in a string", document(manifest_with("version", "\"\xC3\x28\"")),
       "invalid unicode code point"},
      {"lone surrogate escape", document(manifest_with("version", R"("\ud800")")), "lone leading surrogate"},
      {"invalid escape", document(manifest_with("version", R"("\x")")), "invalid escape"},
      {"leading zero", document(manifest_with("manifest_version", "01")), "invalid number"},
      {"bad literal inside an unknown field", R"({"x":nul,"signature":"s"})", "expected ident"},
  };
  for (const Case& c : cases) {
    const Result<SignedManifest, std::string> read = read_signed_manifest(c.body);
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_THAT(read.error(), HasSubstr(c.error)) << c.name;
    // The pattern must match the whole text, so the position has to come last and nothing may
    // follow it.
    EXPECT_THAT(read.error(), ::testing::MatchesRegex(".* at line [0-9]+ column [0-9]+")) << c.name;
  }
}

TEST(ManifestReader, TrailingCommasAreRejected) {
  // Covers three levels: the outer object, the platforms map and a manifest in array form. size()
  // - 1 is the index of the final brace, so the comma lands just before it. The last body also has
  // too few elements, but the comma is reported rather than the length.
  const std::string bodies[] = {document(kWorkedCompact).insert(document(kWorkedCompact).size() - 1, ","),
                                document(manifest_with("platforms", R"({"LinuxX64":["/l","S",1],})")),
                                document(R"([1,"1.0.0",])")};
  for (const std::string& body : bodies) {
    const Result<SignedManifest, std::string> read = read_signed_manifest(body);
    ASSERT_FALSE(read.ok()) << body;
    EXPECT_THAT(read.error(), HasSubstr("trailing comma")) << body;
  }
}

TEST(ManifestReader, ErrorsCarryTheirLineAndColumn) {
  // Lines and columns count from 1. On the third line, two blanks, the ten characters of the
  // quoted key, the colon and a blank fill columns 1 to 14, so the 7 is at column 15.
  const std::string body = "{\n  \"signature\": \"s\",\n  \"manifest\": 7\n}";
  const Result<SignedManifest, std::string> read = read_signed_manifest(body);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "invalid type: integer `7`, expected struct UpdateManifest at line 3 column 15");
}

}  // namespace
}  // namespace ferrow::update
