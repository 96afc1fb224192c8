#ifndef PRISMORA_C_FONT_RESOLVER_H
#define PRISMORA_C_FONT_RESOLVER_H

#include <irrlicht.h>

struct _FcConfig;

namespace prismora
{

//! Finds the installed font file that stands in for a (Windows) family name, through fontconfig.
/** Each resolver loads its own fontconfig configuration (honouring FONTCONFIG_FILE), so the answer
does not depend on a configuration some other code made current. */
class CFontResolver : public virtual irr::IReferenceCounted
{
public:
	struct SMatch
	{
		irr::core::stringc File;
		irr::s32 Index;
		irr::core::stringc Family;
		irr::core::stringc Style;
	};

	CFontResolver();
	~CFontResolver() override;

	//! False when fontconfig could not load a configuration.
	bool isValid() const { return Config != 0; }
	//! The best file for the family with the weight and slant; false when nothing matched.
	bool resolve(const irr::c8* family, bool bold, bool italic, SMatch& out) const;

private:
	_FcConfig* Config;
};

} // namespace prismora

#endif
