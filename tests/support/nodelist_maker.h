// Nodelists shaped like the published ones, made up for the tests: a ";A"
// header, ";S" comments, CRLF line ends, many comma-separated fields with
// flags. Every name in them is invented.
#ifndef WEAVE_TESTS_SUPPORT_NODELIST_MAKER_H_
#define WEAVE_TESTS_SUPPORT_NODELIST_MAKER_H_

#include <string>
#include <vector>

namespace weave::test {

// One nodelist line from its keyword ("" for an ordinary node) and number,
// with invented name, place, sysop, phone, speed and flags, ending in CRLF.
std::string NodelistLine(const std::string& keyword, int number);

// The header and comment lines of edition `day`, CRLF included.
std::string NodelistHeader(int day);

// Lines given as "Keyword,number" (or ",number", or a comment starting with
// ';'), each completed by NodelistLine unless it is a comment.
std::string Nodelist(int day, const std::vector<std::string>& lines);

// A small two-zone nodelist: zone 2 with region 24 right after the zone
// line, net 450 (host, nodes, hubs 100 and 200 with Pvt, Down and Hold
// nodes), region 25 and net 2501; then zone 3 with its own net 450.
std::string SampleNodelist(int day);

// The nodelist of a run at full capacity, in short LF lines: net 450 with
// 4000 nodes, whose host routes them beside 1000 links, then nets from 500
// on, passed over, to 40,000 lines in all.
std::string FullCapacityNodelist();

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_NODELIST_MAKER_H_
