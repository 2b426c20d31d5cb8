// libisofs, opened on the first image written instead of with the package: every run loads the
// package, and most never write an image, so they never load the library or those it needs.
// The functions the image writer calls are reached through this table.
#pragma once

// The image is read straight from the writer, without the burning library, whose source type
// the header then declares itself.
#define LIBISOFS_WITHOUT_LIBBURN 1
// The library's header uses these types without including them.
#include <stdint.h>
#include <sys/types.h>
#include <time.h>
#include <libisofs/libisofs.h>

namespace quillon::isofs {

#define QUILLON_ISOFS_FUNCTIONS(X)                                                                        \
  X(iso_init_with_flag) X(iso_set_local_charset) X(iso_set_msgs_severities) X(iso_error_to_msg)           \
  X(iso_image_new) X(iso_image_unref) X(iso_image_get_root) X(iso_tree_set_follow_symlinks)               \
  X(iso_image_set_ignore_aclea) X(iso_tree_add_new_dir) X(iso_tree_add_new_node) X(iso_node_set_mtime)    \
  X(iso_node_set_hidden) X(iso_image_set_boot_image) X(iso_image_set_boot_catalog_hidden)                 \
  X(el_torito_set_boot_platform_id) X(el_torito_set_id_string) X(iso_write_opts_new)                      \
  X(iso_write_opts_free) X(iso_write_opts_set_iso_level) X(iso_write_opts_set_rockridge)                  \
  X(iso_write_opts_set_joliet) X(iso_image_create_burn_source) X(iso_write_opts_set_appendable)          \
  X(iso_write_opts_set_ms_block) X(iso_write_opts_set_overwrite_buf) X(iso_image_set_volume_id)           \
  X(iso_image_ref) X(iso_dir_get_node) X(iso_dir_get_children) X(iso_dir_iter_next) X(iso_dir_iter_free)  \
  X(iso_node_get_type) X(iso_node_get_name) X(iso_node_set_atime) X(iso_node_set_ctime)                   \
  X(iso_node_get_permissions) X(iso_node_set_permissions) X(iso_node_set_uid) X(iso_node_set_gid)          \
  X(iso_write_opts_set_dir_rec_mtime)

struct TLibrary {
#define QUILLON_ISOFS_MEMBER(name) decltype(&::name) name = nullptr;
  QUILLON_ISOFS_FUNCTIONS(QUILLON_ISOFS_MEMBER)
#undef QUILLON_ISOFS_MEMBER
};

// The library, opened and started on the first call (messages kept off stderr, the process's
// locale left alone, names taken as UTF-8); raises EDiscError when it cannot be.
const TLibrary& Library();

}  // namespace quillon::isofs
