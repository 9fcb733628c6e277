// The mission briefing: typing at its speed, closing 2 s after the last character or at once on the
// close button, and starting the level exactly once.
#include "menu/MainUIManager.h"
#include "session/TimerTest.h"
#include "session/WriteText.h"
#include "support/gameplay_fixture.h"

namespace bg::test {
namespace {

class Briefing : public GameplayFixture {
 protected:
  const std::string forty = "Pick up four passengers at the old mill.";  // 40 characters
  // Level 3 with this mission text; the start marker is away from the spawn point.
  void Start(const std::string& text) {
    docs[2]["mission"] = text;
    docs[2]["startMarker"] = {{"pos", {0, 25}}, {"rot", 0}};
    Load(3);
  }
  bool OnStartMarker() { return std::abs(bus()->position().z - 25) < 1e-3; }
};

TEST_F(Briefing, FortyCharactersAreTypedIn4Point1SecondsAndClose2SecondsLater) {
  ASSERT_EQ(forty.size(), 40u);
  Start(forty);
  EXPECT_TRUE(WriteText::isLevel);
  EXPECT_TRUE(Shown("typeWriterSoud"));
  EXPECT_EQ(briefing()->myLength, 40);
  Run(4.05);
  EXPECT_EQ(TextOf("textArea"), forty.substr(0, 39));
  Run(0.1);
  EXPECT_EQ(TextOf("textArea"), forty);
  EXPECT_FALSE(Shown("typeWriterSoud"));
  EXPECT_FALSE(WriteText::isLevel);
  Run(1.9);
  EXPECT_TRUE(Shown("TextPanel"));
  EXPECT_FALSE(timer()->enabled());
  Run(0.1);
  EXPECT_FALSE(Shown("TextPanel"));
  EXPECT_TRUE(Shown("mysound"));
  EXPECT_TRUE(timer()->enabled());
  EXPECT_TRUE(Shown("levels[2]"));
  EXPECT_TRUE(OnStartMarker());
}

TEST_F(Briefing, AnEmptyTextClosesAfter2Point1Seconds) {
  Start("");
  Run(2.05);
  EXPECT_TRUE(Shown("TextPanel"));
  Run(0.1);
  EXPECT_FALSE(Shown("TextPanel"));
  EXPECT_TRUE(timer()->enabled());
}

TEST_F(Briefing, CloseButtonWhileTypingClosesAtOnceAndOnlyOnce) {
  Start(forty);
  Run(1);
  CloseBriefing();
  EXPECT_FALSE(Shown("TextPanel"));
  EXPECT_FALSE(Shown("typeWriterSoud"));
  EXPECT_TRUE(Shown("mysound"));
  EXPECT_TRUE(timer()->enabled());
  EXPECT_TRUE(OnStartMarker());
  bus()->SetPosition(Vec3(5, 0, 90));  // driving off
  Run(10);
  EXPECT_EQ(TextOf("textArea"), forty);  // typing went on behind the hidden panel
  EXPECT_FALSE(OnStartMarker());
}

TEST_F(Briefing, CloseButtonDuringTheClosingWaitClosesOnce) {
  Start("Short.");
  Run(0.8);  // typed after 0.7 s; the closing wait has begun
  ASSERT_FALSE(WriteText::isLevel);
  ASSERT_TRUE(Shown("TextPanel"));
  CloseBriefing();
  EXPECT_FALSE(Shown("TextPanel"));
  bus()->SetPosition(Vec3(5, 0, 90));
  Run(3);  // past the end of the closing wait
  EXPECT_FALSE(OnStartMarker());
  EXPECT_TRUE(timer()->enabled());
}

TEST_F(Briefing, ALevelWithoutItsOwnTextKeepsThePreviousIndex) {
  WriteText::stringIndex = 4;
  Load(0);  // not a level the menu offers; the scene still builds and types the kept text
  Run(0.35);
  EXPECT_EQ(WriteText::stringIndex, 4);
  EXPECT_EQ(TextOf("textArea"), docs[4]["mission"].get<std::string>().substr(0, 2));
}

TEST(BriefingText, LengthsAndPrefixesCountSixteenBitUnits) {
  const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80" "b";  // a, euro sign, an emoji (a pair), b
  EXPECT_EQ(WriteText::Length16(text), 5);
  EXPECT_EQ(WriteText::Prefix16(text, 2), "a\xE2\x82\xAC");
  EXPECT_EQ(WriteText::Prefix16(text, 3), "a\xE2\x82\xAC");  // never half a pair
  EXPECT_EQ(WriteText::Prefix16(text, 4), "a\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(WriteText::Prefix16(text, 99), text);
  EXPECT_EQ(WriteText::Length16("\xFF\xFE"), 2);  // malformed bytes count one each
}

}  // namespace
}  // namespace bg::test
