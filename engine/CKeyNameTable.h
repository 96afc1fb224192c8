#ifndef PRISMORA_C_KEY_NAME_TABLE_H
#define PRISMORA_C_KEY_NAME_TABLE_H

#include <irrlicht.h>

namespace prismora
{

//! The named keys documents may choose, in editing order; each name belongs to one code.
/** Codes are Windows virtual-key codes, which Irrlicht's EKEY_CODE uses too; 1 and 2 stand for the left
and right mouse buttons. */
class CKeyNameTable
{
public:
	//! Code given for a name that is not in the table.
	static const irr::s32 UNKNOWN_CODE = 255;

	static irr::u32 getCount();
	//! UNKNOWN_CODE past the end.
	static irr::s32 getCode(irr::u32 index);
	//! "" past the end.
	static const irr::c8* getName(irr::u32 index);
	//! All names, ended by 0, as enumeration attributes want them.
	static const irr::c8* const* getNames();
	//! Name of a code, "" for a code not in the table.
	static const irr::c8* findName(irr::s32 code);
	//! Code of a name (exact, case-sensitive), UNKNOWN_CODE for a name not in the table or null.
	static irr::s32 findCode(const irr::c8* name);
};

} // namespace prismora

#endif
