#ifndef PRISMORA_S_DOCUMENT_SETTINGS_H
#define PRISMORA_S_DOCUMENT_SETTINGS_H

#include <irrlicht.h>

namespace prismora
{

class CVexelDeserializer;
class CVexelSerializer;

//! Document settings. The player uses the title and flag bit 0; the rest is kept for the editor.
struct SDocumentSettings
{
	//! Flag bit: show the frame rate in the window caption.
	static const irr::s32 FLAG_SHOW_FPS = 1;
	//! Flag bit: loading-screen colour and text are stored.
	static const irr::s32 FLAG_LOADING_SCREEN = 2;

	SDocumentSettings();

	//! Reads the body of a settings chunk (fields and sub-chunks) with the reader right after its header.
	void read(CVexelDeserializer* reader);
	//! Writes a whole settings chunk.
	void write(CVexelSerializer* writer) const;

	bool showsFrameRate() const { return (Flags & FLAG_SHOW_FPS) != 0; }

	irr::s32 FirstWord;
	irr::core::stringc Title;
	irr::s32 Flags;
	irr::video::SColor LoadingScreenColor;
	irr::core::stringc LoadingScreenText;

	irr::s32 WindowsTarget[7];
	bool WindowsTargetFlags[4];
	irr::s32 SecondTarget[5];
	irr::core::stringc SecondTargetTexture;
	irr::s32 ThirdTarget[5];
	irr::core::stringc ThirdTargetText;
	irr::s32 ThirdTargetValue;
	irr::s32 FourthTarget[7];
	bool FourthTargetFlags[4];
	irr::s32 Application[5];
	irr::core::stringc ApplicationIdentifier;
	irr::core::stringc ApplicationText;
	irr::core::stringc ApplicationVersion;
};

} // namespace prismora

#endif
