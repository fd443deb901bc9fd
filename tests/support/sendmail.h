// sendmail run on a configuration of a test's own, in address test mode
// only (-bt): it resolves addresses, and never starts a daemon, queues or
// sends anything.
#ifndef WEAVE_TESTS_SUPPORT_SENDMAIL_H_
#define WEAVE_TESTS_SUPPORT_SENDMAIL_H_

#include <string>
#include <vector>

#include "support/test_support.h"

namespace weave::test {

// The program `name` in PATH or in the system's sbin directories, or "".
std::string FindSystemProgram(const std::string& name);

// The directory of sendmail's m4 configuration files (Debian's sendmail-cf),
// the one that holds m4/cf.m4, ending in "/"; "" when it is not installed.
std::string SendmailCfDirectory();

// What of sendmail, makemap, m4 and sendmail-cf is missing, as a message for
// GTEST_SKIP; "" when all of them are there.
std::string MissingSendmailTools();

// m4 turns `mc` in `dir` into `cf` there; the result is m4's.
ProgramResult BuildSendmailCf(const TempDir& dir, const std::string& mc, const std::string& cf);

// makemap makes the hash map `map` in `dir` from the text file `source`
// there; the result is makemap's.
ProgramResult MakeHashMap(const TempDir& dir, const std::string& map, const std::string& source);

// `sendmail -C cf -bt` in `dir` with `commands` on its standard input. Where
// the system lets it, sendmail runs under a private, qualified host name:
// on a host with an unqualified name it would wait a minute for its own.
ProgramResult SendmailAddressTest(const TempDir& dir, const std::string& cf,
                                  const std::string& commands);

// The lines of address test output that give a result
// ("mailer ifmail-c, host ..., user ..."), in order.
std::vector<std::string> MailerLines(const std::string& output);

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_SENDMAIL_H_
