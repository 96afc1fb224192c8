/*
 * Converts between enumeration names and their indexes, and publishes scene names as a list to
 * choose from. The name tables carry no length and must end with a 0 entry.
 */
#include "actions/CPMActionLiterals.h"

#include "document/CVexelDocument.h"
#include "document/CVexelScene.h"
#include "engine/CWrenfoldServices.h"

using namespace irr;

namespace prismora
{

s32 CPMActionLiterals::find(const c8* text, const c8* const* literals, s32 fallback)
{
	if (!text)
		return fallback;
	for (s32 i = 0; literals[i]; ++i)
		if (core::stringc(literals[i]) == text)
			return i;
	return fallback;
}

const c8* CPMActionLiterals::get(const c8* const* literals, s32 index)
{
	if (index < 0)
		return "";
	// Walks up to the index instead of jumping to it, because only the closing 0 tells where the
	// table ends.
	for (s32 i = 0; literals[i]; ++i)
		if (i == index)
			return literals[i];
	return "";
}

void CPMActionLiterals::addSceneName(io::IAttributes* out, const c8* label, const core::stringc& name)
{
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	CVexelDocument* document = services ? services->getDocument() : 0;
	const u32 count = document ? document->getSceneCount() : 0;
	if (count == 0)
	{
		out->addString(label, name.c_str());
		return;
	}
	core::array<core::stringc> names;
	for (u32 i = 0; i < count; ++i)
	{
		const CVexelScene* scene = document->getScene(static_cast<s32>(i));
		names.push_back(scene ? scene->getName() : core::stringc("<error>"));
	}
	// The pointers are collected only once names is complete, since an array that grows can move
	// its strings and leave earlier pointers dangling.
	core::array<const c8*> literals;
	for (u32 i = 0; i < names.size(); ++i)
		literals.push_back(names[i].c_str());
	literals.push_back(0);
	out->addEnum(label, name.c_str(), literals.pointer());
}

} // namespace prismora
