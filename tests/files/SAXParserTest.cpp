// The XML reader: the events of a table of small documents in the order they come
// (entities, empty elements, comments holding ">", bare values, cut names, entities cut
// short), its report lines, and stopping from a handler.
#include "files/SAXParser.h"

#include "files/QIStream.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Writes every event as one line: "start name [k=v ...]", "chars text", "end name".
class RecordingParser : public SAXParser
{
public:
  std::vector<std::string> events;
  std::string stopAt; // stops after the start tag of this element

  void OnStartDocument() override { events.push_back("startdoc"); }
  void OnEndDocument() override { events.push_back("enddoc"); }
  void OnStartElement(const RefString &name, XMLAttributes &attributes) override
  {
    std::string line = std::string("start ") + name.Text();
    for (int32_t i = 0; i < attributes.Size(); i++)
      line += std::string(" ") + attributes[i]._name.Text() + "=" + attributes[i]._value.Text();
    events.push_back(line);
    if (stopAt == name.Text())
      Stop();
  }
  void OnEndElement(const RefString &name) override { events.push_back(std::string("end ") + name.Text()); }
  void OnCharacters(const RefString &text) override
  {
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(size_t(text.GetLength()), std::strlen(text.Text())); // no NUL inside
    events.push_back(std::string("chars ") + text.Text());
  }
};

std::vector<std::string> Events(const std::string &document, bool *result = nullptr)
{
  RecordingParser parser;
  QIStrStream in(document.data(), document.size());
  bool ok = parser.Parse(in);
  if (result)
    *result = ok;
  std::vector<std::string> events(parser.events.begin() + 1, parser.events.end() - 1);
  EXPECT_EQ(parser.events.front(), "startdoc");
  EXPECT_EQ(parser.events.back(), "enddoc");
  return events;
}

using Lines = std::vector<std::string>;

TEST(SAXParser, GivesEventsInDocumentOrder)
{
  const struct
  {
    const char *name;
    std::string document;
    Lines events;
  } cases[] = {
      {"element, text and empty element", "<a>x<b c=\"1\"/></a>", {"start a", "chars x", "start b c=1", "end b", "end a"}},
      {"empty document", "", {}},
      {"entities in quoted values", "<a k='&lt;' j=\"&lt;\" m=\"&amp;lt;\" n='&quot;&apos;&gt;'/>",
       {"start a k=< j=< m=&lt; n=\"'>", "end a"}},
      {"entities in text", "<a>&#65;&AMP;&gt;</a>", {"start a", "chars A&>", "end a"}},
      {"blanks and line ends fold", "<a>ab   \ncd\r\nef\tg  </a>", {"start a", "chars ab cd ef g", "end a"}},
      {"blank text gives nothing", "<a>  \n\t </a>", {"start a", "end a"}},
      {"comment ends at its first >", "<!-- x > y --><a/>", {"chars y -->", "start a", "end a"}},
      {"declarations and instructions", "<?xml version=\"1.0\"?><!DOCTYPE x><a/>", {"start a", "end a"}},
      {"name cut at an underscore", "<my_tag k=\"v\">", {"start my _tag= k=v"}},
      {"bare value", "<a k=val9 j = w>", {"start a k=val9 j=w"}},
      {"bare value stops at other bytes", "<a k=v-1>", {"start a k=v -1>="}},
      {"value missing after =", "<a k=>", {"start a k="}},
      {"attribute without value takes the >", "<a k>x</a>", {"start a k>x</a>="}},
      {"end tag with blanks", "<a></a  >x", {"start a", "end a", "chars x"}},
      {"empty end tag", "</>", {"end "}},
      {"bare < and unfinished tag", "x < y <", {"chars x"}},
      {"unterminated quote runs to the end", "<a k=\"v>text", {"start a k=v>text"}},
      {"bytes from 0x80 are characters", "<a>\xC3\xA9</a>", {"start a", "chars \xC3\xA9", "end a"}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    CaptureAppFrame frame;
    bool ok = false;
    EXPECT_EQ(Events(c.document, &ok), c.events);
    EXPECT_TRUE(ok);
  }
}

TEST(SAXParser, NulAndEndlessEntitiesCannotHideMarkup)
{
  CaptureAppFrame frame;
  const struct
  {
    const char *name;
    std::string document;
    Lines events;
    Lines logs;
  } cases[] = {
      {"numeric NUL", "<a k='&#0;x'>&#0;y&#256;z</a>", {"start a k=?x", "chars ?y?z", "end a"}, {}},
      {"hexadecimal form gives NUL", "<a>&#x41;</a>", {"start a", "chars ?", "end a"}, {}},
      {"raw NUL", std::string("<a k='1") + '\0' + "2'>3" + '\0' + "4</a>", {"start a k=1?2", "chars 3 4", "end a"}, {}},
      {"unknown entity", "<a>&foo;</a>", {"start a", "chars ?", "end a"}, {"Unknown entity: 'foo'"}},
      // Without a ";" the entity takes 32 bytes; the markup after them is still read.
      {"entity without ;", "<a>&" + std::string(40, 'x') + "<b/></a>",
       {"start a", "chars ?" + std::string(8, 'x'), "start b", "end b", "end a"},
       {"Unknown entity: '" + std::string(32, 'x') + "'"}},
      {"entity cut by the end", "<a>&am", {"start a", "chars ?"}, {"Unknown entity: 'am'"}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    frame.Clear();
    EXPECT_EQ(Events(c.document), c.events);
    EXPECT_EQ(frame.Logs(), c.logs);
  }
}

TEST(SAXParser, ReportsEmptyAttributeNamesAndGoesOn)
{
  CaptureAppFrame frame;
  EXPECT_EQ(Events("<a b=\"1\" =\"x\" c='2'/>"), (Lines{"start a b=1 c=2", "end a"}));
  EXPECT_EQ(frame.Reports(), (Lines{"XML parsing error: empty attribute name", "  <a", "    b = \"1\""}));
  // A tag full of "=" reports each time, listing a bounded number of attributes.
  frame.Clear();
  std::string tag = "<a";
  for (int i = 0; i < 100; i++)
    tag += " k" + std::to_string(i) + "=1";
  tag += " = = =/>";
  Events(tag);
  EXPECT_EQ(frame.Reports().size(), 3u * (2 + 16));
}

TEST(SAXParser, LongNamesAndTextsMoveToTheHeap)
{
  CaptureAppFrame frame;
  std::string name(300, 'n');
  std::string text(5000, 't');
  EXPECT_EQ(Events("<" + name + " " + name + "='" + text + "'>" + text + "</" + name + ">"),
            (Lines{"start " + name + " " + name + "=" + text, "chars " + text, "end " + name}));
}

TEST(SAXParser, AHandlerCanStopAndTheParserIsReusable)
{
  CaptureAppFrame frame;
  RecordingParser parser;
  parser.stopAt = "b";
  std::string document = "<a><b/><c/></a>";
  QIStrStream first(document.data(), document.size());
  EXPECT_TRUE(parser.Parse(first));
  EXPECT_EQ(parser.events, (Lines{"startdoc", "start a", "start b", "end b"}));
  parser.events.clear();
  parser.stopAt.clear();
  QIStrStream second(document.data(), document.size());
  EXPECT_TRUE(parser.Parse(second));
  EXPECT_EQ(parser.events.size(), 8u);
}

TEST(SAXParser, FindsAttributesByExactName)
{
  XMLAttributes attributes;
  attributes.Add("k", "1");
  attributes.Add("K", "2");
  attributes.Add("k", "3");
  attributes.Add(RefString(), "4");
  ASSERT_NE(attributes.Find("k"), nullptr);
  EXPECT_STREQ(attributes.Find("k")->_value.Text(), "1");
  EXPECT_STREQ(attributes.Find("K")->_value.Text(), "2");
  EXPECT_STREQ(attributes.Find(nullptr)->_value.Text(), "4");
  EXPECT_STREQ(attributes.Find("")->_value.Text(), "4");
  EXPECT_EQ(attributes.Find("x"), nullptr);
}

} // namespace
