/*
 * Asks fontconfig for the installed font nearest to a family name, weight and slant, and hands
 * back its file, face index and names. The constructor loads one configuration, which resolve()
 * uses on each call and the destructor frees. If that load failed, resolve() returns false.
 */
#include "platform/CFontResolver.h"

#include <fontconfig/fontconfig.h>

using namespace irr;

namespace prismora
{

CFontResolver::CFontResolver()
	: Config(FcInitLoadConfigAndFonts())
{
}

CFontResolver::~CFontResolver()
{
	if (Config)
		FcConfigDestroy(Config);
}

bool CFontResolver::resolve(const c8* family, bool bold, bool italic, SMatch& out) const
{
	if (!Config || !family)
		return false;
	// Built field by field, not parsed from a "name:bold" string, so a family name with ':' or '-'
	// stays a family name.
	FcPattern* pattern = FcPatternCreate();
	if (!pattern)
		return false;
	FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
	FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
	FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
	FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
	// Both substitutions must come before the match: this one applies the configuration's rules,
	// such as family aliases, and the next fills in properties still unset.
	FcConfigSubstitute(Config, pattern, FcMatchPattern);
	FcDefaultSubstitute(pattern);
	FcResult result = FcResultNoMatch;
	// The nearest font is returned even when the family is not installed, so out.Family can differ
	// from the name asked for.
	FcPattern* match = FcFontMatch(Config, pattern, &result);
	FcPatternDestroy(pattern);
	if (!match)
		return false;
	bool found = false;
	FcChar8* file = 0;
	if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
	{
		found = true;
		// The text belongs to match, so it is copied before match is destroyed below.
		out.File = reinterpret_cast<const c8*>(file);
		int index = 0;
		out.Index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
		FcChar8* text = 0;
		out.Family = FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch && text
			? core::stringc(reinterpret_cast<const c8*>(text)) : core::stringc();
		text = 0;
		out.Style = FcPatternGetString(match, FC_STYLE, 0, &text) == FcResultMatch && text
			? core::stringc(reinterpret_cast<const c8*>(text)) : core::stringc();
	}
	FcPatternDestroy(match);
	return found;
}

} // namespace prismora
