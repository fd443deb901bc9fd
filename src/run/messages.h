// The fixed console messages. Those that begin with "\n" are printed alone
// or as the message of a configuration error line; the others only ever
// follow the file name and line number of an error line.
#ifndef WEAVE_RUN_MESSAGES_H_
#define WEAVE_RUN_MESSAGES_H_

namespace weave {

inline constexpr const char* kMsgCannotAllocate = "\nCannot allocate memory.";
inline constexpr const char* kMsgCannotOpenConfig = "\nCannot open config file.";
inline constexpr const char* kMsgCannotOpenFile = "Cannot open file.";
inline constexpr const char* kMsgCannotOpenTemp = "\nCannot open temp file.";
inline constexpr const char* kMsgCannotOpenDest = "\nCannot open dest file.";
inline constexpr const char* kMsgUnsupportedRouteType = "\nUnsupported route type.";
inline constexpr const char* kMsgIllegalMinimize = "\nIllegal value of \"Minimized\".";
inline constexpr const char* kMsgIllegalQuotedString = "Illegal quoted string.";
inline constexpr const char* kMsgMissingMainAddress = "\nMissing or illegal main address.";
inline constexpr const char* kMsgMissingRouteType = "\nMissing \"RouteType\" keyword.";
inline constexpr const char* kMsgMissingMinimize = "\nMissing \"Minimize\" keyword. YES Accepted.";
inline constexpr const char* kMsgMissingRouteEnd = "\nMissing \"RouteEnd\" in dest file.";
inline constexpr const char* kMsgMissingRouteBegin = "\nMissing \"RouteBegin\" in dest file.";
inline constexpr const char* kMsgBadNodeweave = "Bad \"NodeWeave\" definition.";
inline constexpr const char* kMsgRoutedViaUs =
    "\n%s is routed via us, but missing in \"Link\" definitions.\n 'DefaultFlavor' assumed.";
inline constexpr const char* kMsgReRouting = "\nRe-routing for %s.";
inline constexpr const char* kMsgRouteLoop = "\nRouteLoop detected for %s. Try to route by default";
inline constexpr const char* kMsgNormalLinkHandedOn =
    "\n%s is a Normal link, but Squish hands its mail on to a later Route line.\n Give the "
    "link a flavour.";
inline constexpr const char* kMsgNormalLinkFlavoured =
    "\n%s is a Normal link, but Squish gives its mail the flavour of the pattern link%s.\n "
    "Give the link a flavour.";
inline constexpr const char* kMsgRoutedViaPatternLink =
    "\n%s is routed via the pattern link%s, which names no node.\n Left to a wider route.";
inline constexpr const char* kMsgCannotMinimize = "\nCannot minimize tree because of low memory";

// Tables that are full, WriteTo given wrongly, and files that fail while
// the destination is being replaced.
inline constexpr const char* kMsgTooManyAddresses = "Too many addresses.";
inline constexpr const char* kMsgTooManyLinksLine = "Too many links.";
inline constexpr const char* kMsgTooManyLinks = "\nToo many links.";
inline constexpr const char* kMsgTooManyRouteItems = "Too many route items.";
inline constexpr const char* kMsgMissingWriteTo = "\nMissing \"WriteTo\" keyword.";
inline constexpr const char* kMsgDuplicateWriteTo = "Duplicate \"WriteTo\" keyword.";
inline constexpr const char* kMsgCannotWriteTemp = "\nCannot write temp file.";
inline constexpr const char* kMsgCannotReadDest = "\nCannot read dest file.";
inline constexpr const char* kMsgCannotReplaceDest = "\nCannot replace dest file.";

// A replace in steps cut off by an earlier run (the destination's path is
// filled in): mended, or, in a dry run, what mending it would be.
inline constexpr const char* kMsgRestoredDest =
    "\nRestored %s from NW$WEAVE.OLD, left by a run that was cut off.";
inline constexpr const char* kMsgWouldRestoreDest =
    "\nA real run would first restore %s from NW$WEAVE.OLD, left by a run that was cut off.";

}  // namespace weave

#endif  // WEAVE_RUN_MESSAGES_H_
