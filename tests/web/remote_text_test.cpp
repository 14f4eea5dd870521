// What the game reads out of remote bytes before trusting them: numbers, picture sizes, caps.
#include <gtest/gtest.h>

#include <clocale>
#include <optional>

#include "platform/web/decimal_text.h"
#include "platform/web/picture_header.h"
#include "platform/web/web_settings.h"
#include "tests/web/test_pictures.h"

namespace tolvan {
namespace {

// The whole text has to be one number once blanks around it are trimmed: " 1.5\n" passes, while
// "1.5abc" and "503 Service" give nothing rather than their leading 1.5 or 503. 1e39 is well
// formed but past the largest float, about 3.4e38.
TEST(DecimalText, ReadsTheCFormatOnlyAndFiniteValuesOnly) {
  struct Case {
    const char* text;
    std::optional<float> want;
  } cases[] = {
      {"1.5", 1.5f},
      {" 1.5\n", 1.5f},
      {"+2", 2.0f},
      {"-0.25", -0.25f},
      {"3e2", 300.0f},
      {"10", 10.0f},
      {"1,5", std::nullopt},
      {"1.4.2", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e39", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5abc", std::nullopt},
      {"true", std::nullopt},
      {"503 Service", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecimalFloat(c.text), c.want) << '"' << c.text << '"';
}

TEST(DecimalText, TheDevicesNumberFormatChangesNothing) {
  // A comma-decimal locale, where one is installed; the C one otherwise, which proves less.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"})
    if (std::setlocale(LC_ALL, name)) break;
  // In a comma-decimal locale strtof would stop at the dot and read 1; both checks must come out
  // as they do in the C locale.
  EXPECT_EQ(ParseDecimalFloat("1.5"), 1.5f);
  EXPECT_EQ(ParseDecimalFloat("1,5"), std::nullopt);
  // The locale belongs to the whole process, so it is put back before other tests run.
  std::setlocale(LC_ALL, "C");
}

TEST(PictureHeader, ReadsTheDeclaredSizeOfPngAndJpeg) {
  PictureHeader h;
  std::string error;
  std::vector<uint8_t> png = test::TinyPng();
  ASSERT_TRUE(ReadPictureHeader(png.data(), png.size(), h, error)) << error;
  EXPECT_EQ(h.format, PictureHeader::Format::Png);
  EXPECT_EQ(h.width, 2u);
  EXPECT_EQ(h.height, 1u);
  // A JPEG's size sits in its frame marker, after any number of other segments.
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00,  // APP0, 2 bytes
                                     0xFF, 0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x01, 0x2C,  // progressive frame
                                     0x02, 0x58, 0x03, 0x01, 0x11, 0x00};
  // The APP0 length of 4 counts its own two bytes, so two more are skipped; the second 0xFF is
  // fill before marker 0xC2. After the length 11 and the precision 8 comes the height first,
  // 0x012C = 300, then the width, 0x0258 = 600.
  ASSERT_TRUE(ReadPictureHeader(jpeg.data(), jpeg.size(), h, error)) << error;
  EXPECT_EQ(h.format, PictureHeader::Format::Jpeg);
  EXPECT_EQ(h.width, 600u);
  EXPECT_EQ(h.height, 300u);
}

// The PNG cut at 20 bytes ends after the width (bytes 16 to 19), before the height. 0x80000001
// would turn negative in a signed 32-bit int and slip under a plain upper limit. A JPEG segment
// length counts its own two bytes, so 0 is impossible, and stepping by it could keep a reader in
// place.
TEST(PictureHeader, RefusesWhatIsNotAPictureOrIsTooLarge) {
  const std::vector<uint8_t> png = test::TinyPng();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {'1', '.', '5', '\n'}},
      {"a PNG cut in its header", {png.begin(), png.begin() + 20}},
      {"20000x20000", test::PngClaiming(20000, 20000)},
      {"4097 wide", test::PngClaiming(4097, 1)},
      {"no pixels", test::PngClaiming(0, 1)},
      {"a width past 2^31", test::PngClaiming(0x80000001u, 1)},
      {"a JPEG that ends before its frame", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}},
      {"a JPEG segment of length 0", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xC0}},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(CheckPictureHeader(c.bytes.data(), c.bytes.size(), 4096, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  // The limit is inclusive: 4096 on both sides passes, where 4097 above fails.
  const std::vector<uint8_t> edge = test::PngClaiming(4096, 4096);
  EXPECT_TRUE(CheckPictureHeader(edge.data(), edge.size(), 4096, error)) << error;
}

TEST(WebSettings, CapsComeFromTheSettingsWithinTheirRanges) {
  // Empty settings give the defaults, which the bad values below are compared with.
  WebLimits d = WebLimitsFromSettings({});
  EXPECT_EQ(d.textBytes, 64u << 10);
  EXPECT_EQ(d.pictureBytes, 4u << 20);
  EXPECT_EQ(d.pictureSide, 4096);
  WebLimits l = WebLimitsFromSettings({{"webTextMaxBytes", "1000"},
                                       {"webPictureMaxBytes", "2000"},
                                       {"webPictureMaxSide", "512"},
                                       {"webConnectTimeoutSeconds", "2.5"},
                                       {"webTimeoutSeconds", "30"}});
  EXPECT_EQ(l.textBytes, 1000u);
  EXPECT_EQ(l.pictureBytes, 2000u);
  EXPECT_EQ(l.pictureSide, 512);
  EXPECT_EQ(l.connectTimeoutSeconds, 2.5);
  EXPECT_EQ(l.timeoutSeconds, 30);
  // A value that is negative, out of range, not finite or not a number falls back to its default;
  // 1e9 is not cut down to the largest allowed side.
  WebLimits bad = WebLimitsFromSettings({{"webTextMaxBytes", "-1"},
                                         {"webPictureMaxSide", "1e9"},
                                         {"webTimeoutSeconds", "nan"},
                                         {"webPictureMaxBytes", "x"}});
  EXPECT_EQ(bad.textBytes, d.textBytes);
  EXPECT_EQ(bad.pictureSide, d.pictureSide);
  EXPECT_EQ(bad.timeoutSeconds, d.timeoutSeconds);
  EXPECT_EQ(bad.pictureBytes, d.pictureBytes);
}

}  // namespace
}  // namespace tolvan
