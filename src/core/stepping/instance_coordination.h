// Asking the other running host processes to close a project (politely or by force) or to
// reload their plug-in packages, and recognising such a request when it comes in.
#pragma once

#include <cstdint>
#include <string>

#include "platform/instance_messages.h"

namespace quillon {

inline constexpr uint32_t WM_KWCLOSENICELY = RegisteredMessageNumber("Tessera5 Quiet Close Message");
inline constexpr uint32_t WM_KWFORCECLOSE = RegisteredMessageNumber("Tessera5 Force Close Message");
inline constexpr uint32_t WM_KWRELOADPACKAGES = RegisteredMessageNumber("Tessera5 Reload Packages Message");

enum TKWCloseMessageType { kwNotCloseMessage, kwCloseNiceMessage, kwForceCloseMessage };

// The ELF hash of the path made absolute against the current folder and lower-cased, over its
// UTF-16 code units; 0 for an empty path.
uint32_t KWProjectHash(const std::string& projectFileName);

// Each peer gets at most 5000 ms; none of these routines raises.
void KWSendBroadcastCloseRequest(const std::string& projectFileName, bool force, uint32_t senderID);
// Whether the message asks this process (not its sender) to close the project it has open.
TKWCloseMessageType KWCheckForCloseKilnworksRequest(const TInstanceMessage& message,
                                                   const std::string& projectFileName, uint32_t senderID);
// Each peer gets at most 1500 ms.
void KWSendReloadPackagesMessage();
bool KWMessageIsPackageReloadRequest(const TInstanceMessage& message);

}  // namespace quillon
