#ifndef PRISMORA_C_PM_ACTION_LITERALS_H
#define PRISMORA_C_PM_ACTION_LITERALS_H

#include <irrlicht.h>

namespace prismora
{

class CVexelDocument;

//! Enumeration attribute helpers shared by the application and flow actions.
class CPMActionLiterals
{
public:
	//! Index of text among 0-terminated literals; fallback when it is none of them or 0.
	static irr::s32 find(const irr::c8* text, const irr::c8* const* literals, irr::s32 fallback);
	//! The literal at index, or "" when index is outside the 0-terminated list.
	static const irr::c8* get(const irr::c8* const* literals, irr::s32 index);
	//! Publishes a scene name: an enumeration of the document's scene names in document order (a missing
	//! scene listed as "<error>") when the services object has a document with a scene, else a string.
	static void addSceneName(irr::io::IAttributes* out, const irr::c8* label, const irr::core::stringc& name);
};

} // namespace prismora

#endif
