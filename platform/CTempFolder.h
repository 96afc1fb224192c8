#ifndef PRISMORA_C_TEMP_FOLDER_H
#define PRISMORA_C_TEMP_FOLDER_H

#include <irrlicht.h>

namespace prismora
{

//! The player's private per-user temporary folder.
/** Files that the player writes for itself go here and never directly into a shared /tmp, where
another user could plant a symlink or read them. The folder is $XDG_RUNTIME_DIR/prismora when that
variable names an absolute folder, else /tmp/prismora-<uid>; it is created with mode 0700 and used only
when it is a real folder (not a symlink) owned by us with no access for group or others. */
class CTempFolder
{
public:
	//! The folder for this process's user, created when missing; empty when it is unsafe or cannot be made.
	static irr::core::stringc getPrivateFolder();
	//! The private folder below base (created with mode 0700 when missing); empty when unsafe.
	static irr::core::stringc openPrivateFolder(const irr::core::stringc& base);
	//! True when path is a folder, not a symlink, owned by the user uid, with no group or other access.
	static bool isPrivateFolder(const irr::c8* path, irr::u32 uid);

	//! Creates folder/name exclusively (never following or replacing an existing entry) and writes the
	//! bytes; false (and nothing left behind) on any failure.
	static bool writeNewFile(const irr::core::stringc& folder, const irr::core::stringc& name, const void* data,
		irr::u32 size);
};

} // namespace prismora

#endif
