#include "support/sendmail.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace weave::test {

std::string FindSystemProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/usr/bin:/usr/local/sbin:/usr/lib/sendmail";
  std::istringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string program = dir + "/" + name;
    if (!dir.empty() && access(program.c_str(), X_OK) == 0) return program;
  }
  return "";
}

std::string SendmailCfDirectory() {
  for (const char* dir : {"/usr/share/sendmail/cf/", "/usr/share/sendmail-cf/",
                          "/usr/lib/sendmail-cf/"}) {
    if (access((std::string(dir) + "m4/cf.m4").c_str(), R_OK) == 0) return dir;
  }
  return "";
}

std::string MissingSendmailTools() {
  std::string missing;
  for (const char* program : {"sendmail", "makemap", "m4"}) {
    if (FindSystemProgram(program).empty()) missing += std::string(" ") + program;
  }
  if (SendmailCfDirectory().empty()) missing += " sendmail-cf";
  if (missing.empty()) return "";
  return "not installed:" + missing +
         " (Debian packages sendmail-bin, sendmail-cf and m4); sendmail is not asked";
}

ProgramResult BuildSendmailCf(const TempDir& dir, const std::string& mc, const std::string& cf) {
  return RunProgramIn(dir.path(), {"-c", "exec m4 '" + mc + "' > '" + cf + "'"}, "/bin/sh");
}

ProgramResult MakeHashMap(const TempDir& dir, const std::string& map, const std::string& source) {
  std::string command = "exec '";
  command += FindSystemProgram("makemap");
  command += "' hash '" + map + "' < '" + source + "'";
  return RunProgramIn(dir.path(), {"-c", command}, "/bin/sh");
}

ProgramResult SendmailAddressTest(const TempDir& dir, const std::string& cf,
                                  const std::string& commands) {
  dir.Write("commands", commands);
  // The host name is only ever set inside a namespace of its own. Where
  // none can be made (without root), sendmail runs as it is and takes its
  // minute: in a user namespace it would take itself for root and fail to
  // give up its groups.
  static const char kScript[] =
      "if unshare -u true 2>/dev/null; then\n"
      "  exec unshare -u sh -c 'hostname weave-test.invalid && exec \"$@\"' sh \"$@\" "
      "< commands\n"
      "fi\n"
      "exec \"$@\" < commands\n";
  return RunProgramIn(dir.path(),
                      {"-c", kScript, "sh", FindSystemProgram("sendmail"), "-C", cf, "-bt"},
                      "/bin/sh");
}

std::vector<std::string> MailerLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    // The prompt "> " of the address test mode stands before each answer.
    while (line.rfind("> ", 0) == 0) line.erase(0, 2);
    if (line.rfind("mailer ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

}  // namespace weave::test
