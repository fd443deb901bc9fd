// The ifmail-n mailer that examples/sendmail ships, as sendmail reads it
// once m4 has put it into a configuration the way the README installs it.
#include <pwd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/sendmail.h"

namespace weave {
namespace {

namespace fs = std::filesystem;

const std::string kMailerFile = std::string(WEAVE_SOURCE_DIR) + "/examples/sendmail/ifmail-n.m4";

// sendmail's cf directory as links into the installed one, with the
// shipped file beside the installed mailers, so that MAILER finds it.
std::string MakeCfDirectory(const test::TempDir& dir) {
  const std::string installed = test::SendmailCfDirectory();
  const std::string cf = dir.File("cf") + "/";
  fs::create_directories(cf + "mailer");
  for (const fs::directory_entry& entry : fs::directory_iterator(installed)) {
    const std::string name = entry.path().filename();
    if (name == "mailer") continue;
    fs::create_directory_symlink(entry.path(), cf + name);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(installed + "mailer")) {
    fs::create_symlink(entry.path(), cf + "mailer/" + entry.path().filename().string());
  }
  fs::copy_file(kMailerFile, cf + "mailer/ifmail-n.m4");
  return cf;
}

// The value of `field` ("P=", "A=", ...) in sendmail's line for a mailer;
// A= runs to the end of the line.
std::string Field(const std::string& line, const std::string& field) {
  std::size_t at = line.find(" " + field);
  if (at == std::string::npos) return "<none>";
  at += 1 + field.size();
  if (field == "A=") return line.substr(at);
  return line.substr(at, line.find(' ', at) - at);
}

TEST(SendmailMailerTest, TheShippedMailerIsIfmailOfNormalGrade) {
  const std::string missing = test::MissingSendmailTools();
  if (!missing.empty()) GTEST_SKIP() << missing;
  struct {
    const char* name;
    const char* settings;  // lines of the .mc before the mailers
    std::vector<std::string> fields;  // P= S= R= F= T= M= C= A=
  } const kCases[] = {
      {"the defaults", "",
       {"/usr/lib/ifmail/ifmail", "11/11", "21/21", "8CDFMSmu", "X-FTN/RFC822/X-Unix", "0",
        "<none>", "ifmail -r $h $u -gn"}},
      {"the settings of the ifmail mailers",
       "define(`IFMAIL_MAILER_PATH', `/opt/fido/ifmail')dnl\n"
       "define(`IFMAIL_MAILER_FLAGS', `7')dnl\n"
       "define(`IFMAIL_MAILER_ARGS', `ifmail -x3 -r $h $u')dnl\n"
       "define(`IFMAIL_MAILER_MAX', `100000')dnl\n"
       "define(`IFMAIL_MAILER_CHARSET', `iso-8859-1')dnl\n",
       {"/opt/fido/ifmail", "11/11", "21/21", "78CDFMSmu", "X-FTN/RFC822/X-Unix", "100000",
        "iso-8859-1", "ifmail -x3 -r $h $u -gn"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string cf = MakeCfDirectory(dir);
    dir.Write("map.src", ".fidonet.org\tifmail-n:f1.n50.z2.fidonet.org\n");
    test::ProgramResult made = test::MakeHashMap(dir, "map", "map.src");
    ASSERT_EQ(made.status, 0) << made.console;
    dir.Write("test.mc", "define(`_CF_DIR_', `" + cf + "')dnl\n" + "include(`" + cf +
                             "m4/cf.m4')dnl\n"
                             "OSTYPE(`linux')dnl\n"
                             "define(`confDOMAIN_NAME', `weave-test.invalid')dnl\n"
                             "define(`confDONT_BLAME_SENDMAIL', `MapInUnsafeDirPath')dnl\n"
                             "FEATURE(`nocanonify')dnl\n"
                             "FEATURE(`mailertable', `hash " +
                             dir.File("map") + "')dnl\n" + c.settings +
                             "MAILER(`smtp')dnl\n"
                             "MAILER(`ifmail-n')dnl\n");
    test::ProgramResult built = test::BuildSendmailCf(dir, "test.mc", "test.cf");
    ASSERT_EQ(built.status, 0) << built.console;
    ASSERT_EQ(built.console, "");

    test::ProgramResult answered =
        test::SendmailAddressTest(dir, "test.cf", "=M\n/parse user@f7.n50.z2.fidonet.org\n");
    // ifmail runs as the gateway's user ftn, which only a system with the
    // gateway has; sendmail names it when it is missing and ends with a
    // failure after answering all the same. Nothing else may be wrong.
    const bool ftnKnown = getpwnam("ftn") != nullptr;
    std::vector<std::string> complaints;
    std::istringstream output(answered.output + answered.console);
    for (std::string line; std::getline(output, line);) {
      std::size_t at = line.find("readcf: ");
      if (at != std::string::npos) complaints.push_back(line.substr(at));
    }
    EXPECT_EQ(complaints, ftnKnown ? std::vector<std::string>{}
                                   : std::vector<std::string>{
                                         "readcf: mailer U= flag: unknown user ftn"});
    if (ftnKnown) {
      EXPECT_EQ(answered.status, 0) << answered.console;
    }
    std::string definition;
    for (const std::string& line : test::MailerLines(answered.output)) {
      if (line.find(" (ifmail-n): ") != std::string::npos) definition = line;
    }
    std::vector<std::string> fields;
    for (const char* field : {"P=", "S=", "R=", "F=", "T=", "M=", "C=", "A="}) {
      fields.push_back(Field(definition, field));
    }
    EXPECT_EQ(fields, c.fields) << answered.output;
    // The table's mailer is one sendmail knows.
    const std::vector<std::string> lines = test::MailerLines(answered.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "mailer ifmail-n, host f1.n50.z2.fidonet.org, user user@f7.n50.z2.fidonet.org");
  }
}

}  // namespace
}  // namespace weave
