// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/IniFile.h"
#include "platform/base/SafeWrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qiva-ini-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        // Only the path is set and no file is made, so a test that does not call Write starts with
        // a missing file.
        path_ = dir_ + "/qiva.INI";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Binary mode keeps each line end as given, and the unnamed stream closes at the end of the
    // statement, before anything reads the file.
    void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string Read() {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string dir_;
    std::string path_;
};

// Hexadecimal, with "0x" or "$", may fill all 32 bits, so "$FFFFFFFF" is -1, while a decimal must
// lie in the signed range: 2147483648 is refused. A blank is allowed before the number but not
// after it. The lowest value is written as -2147483647 - 1 because 2147483648 alone does not fit
// in an int.
TEST(IniParseInteger, AcceptsDecimalAndHexadecimalAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"0", true, 0},           {"42", true, 42},
        {"-15", true, -15},       {"0x1", true, 1},
        {"0X1f", true, 31},       {"$ff", true, 255},
        {"$FFFFFFFF", true, -1},  {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1},
        {"yes", false, 0},        {"", false, 0},
        {"12abc", false, 0},      {"$", false, 0},
        {"0x", false, 0},         {"1.5", false, 0},
        {" 7", true, 7},          {"7 ", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = 99;
        EXPECT_EQ(TIniFile::ParseInteger(c.text, value), c.ok);
        // The value is compared on success only; what it holds after a refusal is left open.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(IniFileTest, MissingFileReadsAsDefaults) {
    // A missing file is no error when the object is made: each read just gives the default it was
    // passed.
    const TIniFile ini(path_);
    EXPECT_EQ(ini.ReadString("Data", "FileName", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("Data", "CatType", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Options", "Hints", true));
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToCase) {
    Write("[data]\r\nfilename = /x/Cat.qvc \r\n[OPTIONS]\r\nBYGROUP=1\r\n");
    const TIniFile ini(path_);
    // The blanks around "=" and the one before the line end are not part of the value.
    EXPECT_EQ(ini.ReadString("Data", "FileName", ""), "/x/Cat.qvc");
    EXPECT_TRUE(ini.ReadBool("Options", "ByGroup", false));
}

TEST_F(IniFileTest, BooleansReadAsIntegersWithAnyNonZeroTrue) {
    Write("[O]\na=yes\nb=0x1\nc=2\nd=0\n");
    const TIniFile ini(path_);
    // The same key is read with both defaults, which shows that the default comes back and not a
    // fixed false.
    EXPECT_FALSE(ini.ReadBool("O", "a", false)); // not an integer: the default
    EXPECT_TRUE(ini.ReadBool("O", "a", true));
    EXPECT_TRUE(ini.ReadBool("O", "b", false));
    EXPECT_TRUE(ini.ReadBool("O", "c", false));
    EXPECT_FALSE(ini.ReadBool("O", "d", true));
}

TEST_F(IniFileTest, WritingChangesOnlyItsKeyAndKeepsEveryOtherLine) {
    Write("; notes of the user\r\n[Data]\r\nFileName=old\r\nOther=keep\r\n\r\n[Mine]\r\nx=1\r\n");
    TIniFile ini(path_);
    // The key is found in spite of its case, and the line keeps the file's spelling "FileName",
    // not the "filename" passed here.
    ini.WriteString("data", "filename", "new");
    // A new key goes after the last filled line of its section, before the blank line that sets
    // off "[Mine]". The unknown section "Options" is added at the end of the file.
    ini.WriteInteger("Data", "CatType", 1);
    ini.WriteBool("Options", "Hints", false);
    ini.UpdateFile();
    EXPECT_EQ(Read(), "; notes of the user\r\n[Data]\r\nFileName=new\r\nOther=keep\r\nCatType=1\r\n"
                      "\r\n[Mine]\r\nx=1\r\n[Options]\r\nHints=0\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenSaysSo) {
    // An ordinary file stands where the path needs a folder, so the writing fails whatever rights
    // the test runs with.
    const std::string blocked = dir_ + "/afile";
    std::ofstream(blocked) << "x";
    TIniFile ini(blocked + "/qiva.INI");
    ini.WriteInteger("Data", "CatType", 1);
    try {
        ini.UpdateFile();
        // FAIL records the failure and returns from the test; it does not throw, so the catch
        // below cannot swallow it.
        FAIL() << "no error";
    } catch (const EIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + blocked + "/qiva.INI");
    }
}

TEST_F(IniFileTest, AFileThatIsThereButCannotBeReadIsNeverWrittenOver) {
    const std::string old = "; notes of the user\r\n[Data]\r\nFileName=old\r\n";
    Write(old);
    // The reading fails as a failing disk would make it fail.
    SetFaultHook([](TSysCall call) { return call == TSysCall::Open ? EIO : 0; });
    // The file is read in the constructor, so the fault has to be in place here. EIO differs from
    // a missing file: the file is there, but its contents are unknown.
    TIniFile ini(path_);
    // With the hook cleared, opening would work again, so the refusal in UpdateFile must come from
    // the remembered failure. Writing now would replace the user's lines with the one new key.
    SetFaultHook({});
    EXPECT_EQ(ini.ReadString("Data", "FileName", "default"), "default");
    ini.WriteString("Data", "FileName", "new");
    try {
        ini.UpdateFile();
        FAIL() << "written over";
    } catch (const EIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path_);
    }
    EXPECT_EQ(Read(), old);
}

// Each file holds a "[Data]" section with "FileName=old"; writing the key changes that line's
// text alone: every other byte, line end and length as the file had it.
TEST_F(IniFileTest, EveryLineItDoesNotChangeIsKeptByteForByte) {
    const std::string longLine = "; " + std::string(5000, 'n') + "\r\n";
    const std::string longKey = "Mine=" + std::string(300, 'v') + "\r\n";
    // The text with NUL bytes needs its length, or it would end at the first NUL: 8 bytes for
    // "[Data]", 6 for "A=" and 14 for "FileName=old", line ends included, make 28. The literals
    // with "\x1a" before a "c" are split because "c" is a hexadecimal digit and would be taken
    // into the escape.
    struct Case {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"a line of 5000 bytes", longLine + "[Data]\r\nFileName=old\r\n" + longKey,
         longLine + "[Data]\r\nFileName=new\r\n" + longKey},
        {"lines after a Ctrl+Z", "[Data]\r\nFileName=old\r\n\x1a\r\n[Mine]\r\nx=1\r\n",
         "[Data]\r\nFileName=new\r\n\x1a\r\n[Mine]\r\nx=1\r\n"},
        {"a Ctrl+Z inside a line",
         "[Data]\r\nA=b\x1a"
         "c\r\nFileName=old\r\n",
         "[Data]\r\nA=b\x1a"
         "c\r\nFileName=new\r\n"},
        {"NUL bytes", std::string("[Data]\r\nA=\0\0\r\nFileName=old\r\n", 28),
         std::string("[Data]\r\nA=\0\0\r\nFileName=new\r\n", 28)},
        {"bytes above 127", "[Data]\r\n; caf\xe9 \xff\xfe\r\nFileName=old\r\n",
         "[Data]\r\n; caf\xe9 \xff\xfe\r\nFileName=new\r\n"},
        {"LF line ends", "[Data]\nFileName=old\nOther=1\n", "[Data]\nFileName=new\nOther=1\n"},
        {"CR line ends", "[Data]\rFileName=old\rOther=1\r", "[Data]\rFileName=new\rOther=1\r"},
        {"mixed line ends, each kept", "[Data]\nA=1\r\nFileName=old\rB=2\n\r\n",
         "[Data]\nA=1\r\nFileName=new\rB=2\n\r\n"},
        {"a last line without its end", "[Data]\r\nFileName=old", "[Data]\r\nFileName=new"},
        {"blanks and odd spacing", "  [ Data ]  \r\n\tOther = 1 \r\n FileName = old \r\n",
         "  [ Data ]  \r\n\tOther = 1 \r\nFileName=new\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.before);
        TIniFile ini(path_);
        // The text must equal the file before any write, so a byte lost in reading shows here and
        // not only after the update.
        EXPECT_EQ(ini.Text(), c.before);
        EXPECT_EQ(ini.ReadString("Data", "FileName", ""), "old");
        // The changed line is written anew as key, "=" and value, so its odd blanks go, but its
        // own line end stays: in the mixed case it is still CR.
        ini.WriteString("Data", "FileName", "new");
        ini.UpdateFile();
        EXPECT_EQ(Read(), c.after);
    }
}

TEST_F(IniFileTest, LinesItAddsTakeTheFilesOwnLineEnd) {
    struct Case {
        const char *before, *after;
    } cases[] = {
        {"[Data]\nA=1\n", "[Data]\nA=1\nB=2\n[New]\nC=3\n"},
        {"[Data]\rA=1", "[Data]\rA=1\rB=2\r[New]\rC=3\r"},
        {"", "[Data]\r\nB=2\r\n[New]\r\nC=3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Write(c.before);
        TIniFile ini(path_);
        ini.WriteInteger("Data", "B", 2);
        ini.WriteInteger("New", "C", 3);
        ini.UpdateFile();
        EXPECT_EQ(Read(), c.after);
    }
}

TEST_F(IniFileTest, AValueOfAnyLengthIsReadWhole) {
    for (std::size_t length : {255u, 256u, 300u, 4096u}) {
        SCOPED_TRACE(length);
        // The slash counts as one byte, so the value is exactly as long as the loop says.
        const std::string value = "/" + std::string(length - 1, 'p');
        Write("[Data]\r\nFileName=" + value + "\r\n");
        EXPECT_EQ(TIniFile(path_).ReadString("Data", "FileName", ""), value);
    }
}

TEST_F(IniFileTest, WritesThatAddOrChangeSectionLinesKeepEveryLookupRight) {
    Write("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n");
    TIniFile ini(path_);
    ini.WriteString("A", "new", "a");    // a line put in before sections B and C
    ini.WriteString("B", "[late", "b]"); // a key line that reads as a section line
    ini.WriteString("D", "w", "4");      // a section of its own at the end
    // The line "[late=b]" written above now ends section B when read. The key y stands before it,
    // so it is still found and changed in place.
    ini.WriteString("B", "y", "two");
    // A value of "-" is the default and means not found: y must not show up in C, although the
    // lines before C have moved.
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"A", "x", "1"}, {"A", "new", "a"},    {"B", "y", "two"}, {"C", "z", "3"},
        {"D", "w", "4"}, {"late=b", "q", "-"}, {"C", "y", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "-"), c.value);
    }
    ini.UpdateFile();
    EXPECT_EQ(Read(), "[A]\r\nx=1\r\nnew=a\r\n\r\n[B]\r\ny=two\r\n[late=b]\r\n[C]\r\nz=3\r\n"
                      "[D]\r\nw=4\r\n");
    // Read again from the file, the same answers.
    const TIniFile again(path_);
    for (const Case& c : cases)
        EXPECT_EQ(again.ReadString(c.section, c.key, "-"), c.value) << c.section << "/" << c.key;
}

} // namespace
} // namespace platform
