// libburn, which drives the recorders, and libisoburn, which reads a medium's sessions, opened
// and started on the first device call instead of with the package: every run loads the package
// and most never touch a recorder. Their messages are queued, never printed, and the recorder
// layer hands them to the run log. The functions it calls are reached through this table.
#pragma once

#include "plugins/cdburner/disc/isofs_library.h"

#include <libburn/libburn.h>
// Declared inside libburn's namespace, where the drive and source types it names live.
namespace burn {
#include <libisoburn/libisoburn.h>
}  // namespace burn

namespace quillon::burnlib {

#define QUILLON_BURN_FUNCTIONS(X)                                                                         \
  X(burn_msgs_set_severities) X(burn_msgs_obtain) X(burn_drive_scan) X(burn_drive_info_free)              \
  X(burn_drive_get_adr) X(burn_disc_get_profile) X(burn_drive_get_drive_role)                             \
  X(burn_disc_available_space) X(burn_disc_erasable) X(burn_disc_erase) X(burn_drive_get_status)         \
  X(burn_drive_cancel) X(burn_drive_wrote_well) X(burn_disc_create) X(burn_disc_free)                     \
  X(burn_session_create) X(burn_session_free) X(burn_track_create) X(burn_track_free)                     \
  X(burn_track_define_data) X(burn_track_set_source) X(burn_session_add_track) X(burn_disc_add_session)  \
  X(burn_source_free) X(burn_fifo_source_new) X(burn_write_opts_new) X(burn_write_opts_free)             \
  X(burn_write_opts_set_perform_opc) X(burn_write_opts_set_multi) X(burn_write_opts_auto_write_type)     \
  X(burn_write_opts_set_start_byte) X(burn_write_opts_set_stdio_fsync) X(burn_disc_write)                  \
  X(burn_random_access_write)

#define QUILLON_ISOBURN_FUNCTIONS(X)                                                                      \
  X(isoburn_initialize) X(isoburn_drive_aquire) X(isoburn_drive_release) X(isoburn_disc_get_status)       \
  X(isoburn_disc_track_lba_nwa) X(isoburn_ropt_new) X(isoburn_ropt_destroy) X(isoburn_ropt_set_extensions) \
  X(isoburn_read_image)

struct TLibrary {
#define QUILLON_BURN_MEMBER(name) decltype(&burn::name) name = nullptr;
  QUILLON_BURN_FUNCTIONS(QUILLON_BURN_MEMBER)
  QUILLON_ISOBURN_FUNCTIONS(QUILLON_BURN_MEMBER)
#undef QUILLON_BURN_MEMBER
};

// The libraries, opened and started on the first call; raises EDiscError when they cannot be.
const TLibrary& Library();

}  // namespace quillon::burnlib
