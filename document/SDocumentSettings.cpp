/*
 * Holds a document's settings, with defaults from the constructor, and moves them in and out of a
 * chunk stream. Two plain fields open the settings chunk and tagged sub-chunks follow, one per
 * group of fields. read takes over after the outer header, while write emits that header itself.
 * The two must agree field by field, since array lengths and flag bits decide how many values are
 * consumed. Fields whose sub-chunk is absent keep the value they had before the call.
 */
#include "document/SDocumentSettings.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"

#include <random>

using namespace irr;

namespace prismora
{

namespace
{
// The list must hold exactly N values: fewer would leave the tail of the array unset, more would
// write beyond it.
template <size_t N> void fill(s32 (&out)[N], std::initializer_list<s32> values)
{
	size_t i = 0;
	for (s32 v : values)
		out[i++] = v;
}
} // namespace

SDocumentSettings::SDocumentSettings()
	: FirstWord(1), Flags(FLAG_LOADING_SCREEN), LoadingScreenColor(0xFF000000),
	  LoadingScreenText("Loading $PROGRESS$..."), ThirdTargetValue(0), ApplicationVersion("1.0")
{
	fill(WindowsTarget, { 640, 480, 4, 16, 0, 16, 0 });
	fill(SecondTarget, { 640, 480, 40, 1, 128 });
	fill(ThirdTarget, { 640, 480, 40, 1, 0 });
	fill(FourthTarget, { 640, 480, 5, 16, 0, 16, 0 });
	fill(Application, { 0, 1, 0, 0, 1 });
	for (int i = 0; i < 4; ++i)
		WindowsTargetFlags[i] = FourthTargetFlags[i] = false;
	std::random_device entropy;
	ApplicationIdentifier = "com.tolvane.app000";
	// The number is appended as plain digits without padding, so 42 turns "app000" into "app00042"
	// and 7 gives "app0007".
	ApplicationIdentifier += static_cast<s32>(std::uniform_int_distribution<s32>(0, 89999)(entropy));
}

void SDocumentSettings::read(CVexelDeserializer* reader)
{
	FirstWord = reader->readInt();
	reader->readString(Title);
	// The loop starts once the plain fields are consumed, because the sub-chunks begin right
	// behind the title.
	CVexelChunkLoop loop(reader);
	while (loop.next())
	{
		switch (loop.getTag())
		{
		case VEXEL_TAG_SETTINGS_WINDOWS:
			for (s32& v : WindowsTarget)
				v = reader->readInt();
			for (bool& f : WindowsTargetFlags)
				f = reader->readBool();
			break;
		case VEXEL_TAG_SETTINGS_SECOND:
			for (s32& v : SecondTarget)
				v = reader->readInt();
			// The low three bits say whether a texture follows. The default 128 has none of them
			// set, so nothing more is read; 131 would give 3 and a texture. write applies the same
			// test.
			if (SecondTarget[4] & 7)
			{
				video::ITexture* texture = reader->readTextureReference();
				// Just the path is kept, as text; a null texture becomes an empty string.
				SecondTargetTexture = texture ? core::stringc(texture->getName().getPath()) : core::stringc();
			}
			break;
		case VEXEL_TAG_SETTINGS_THIRD:
			for (s32& v : ThirdTarget)
				v = reader->readInt();
			reader->readString(ThirdTargetText);
			ThirdTargetValue = reader->readInt();
			break;
		case VEXEL_TAG_SETTINGS_FOURTH:
			for (s32& v : FourthTarget)
				v = reader->readInt();
			for (bool& f : FourthTargetFlags)
				f = reader->readBool();
			break;
		case VEXEL_TAG_SETTINGS_FLAGS:
			Flags = reader->readInt();
			// This word has no field, but it must be consumed to reach the colour; write puts 0 in
			// its place.
			reader->readInt();
			if (Flags & FLAG_LOADING_SCREEN)
			{
				LoadingScreenColor = reader->readColor();
				reader->readString(LoadingScreenText);
			}
			break;
		case VEXEL_TAG_SETTINGS_APPLICATION:
			for (s32& v : Application)
				v = reader->readInt();
			reader->readString(ApplicationIdentifier);
			reader->readString(ApplicationText);
			reader->readString(ApplicationVersion);
			break;
		// An unknown tag is not an error: no field changes and the loop moves on.
		default:
			break;
		}
	}
}

void SDocumentSettings::write(CVexelSerializer* writer) const
{
	// Stays open around the sub-chunks below, and the last endChunk closes it.
	writer->beginChunk(VEXEL_TAG_SETTINGS);
	writer->writeInt(FirstWord);
	writer->writeString(Title);

	writer->beginChunk(VEXEL_TAG_SETTINGS_WINDOWS);
	for (s32 v : WindowsTarget)
		writer->writeInt(v);
	for (bool f : WindowsTargetFlags)
		writer->writeBool(f);
	writer->endChunk();

	writer->beginChunk(VEXEL_TAG_SETTINGS_SECOND);
	for (s32 v : SecondTarget)
		writer->writeInt(v);
	if (SecondTarget[4] & 7)
		writer->writeString(SecondTargetTexture);
	writer->endChunk();

	writer->beginChunk(VEXEL_TAG_SETTINGS_THIRD);
	for (s32 v : ThirdTarget)
		writer->writeInt(v);
	writer->writeString(ThirdTargetText);
	writer->writeInt(ThirdTargetValue);
	writer->endChunk();

	writer->beginChunk(VEXEL_TAG_SETTINGS_FOURTH);
	for (s32 v : FourthTarget)
		writer->writeInt(v);
	for (bool f : FourthTargetFlags)
		writer->writeBool(f);
	writer->endChunk();

	writer->beginChunk(VEXEL_TAG_SETTINGS_FLAGS);
	writer->writeInt(Flags);
	writer->writeInt(0);
	// Tests the flags just written, so a reader can tell from them whether colour and text follow.
	// With the bit clear, both are left out of the file.
	if (Flags & FLAG_LOADING_SCREEN)
	{
		writer->writeColor(LoadingScreenColor);
		writer->writeString(LoadingScreenText);
	}
	writer->endChunk();

	writer->beginChunk(VEXEL_TAG_SETTINGS_APPLICATION);
	for (s32 v : Application)
		writer->writeInt(v);
	writer->writeString(ApplicationIdentifier);
	writer->writeString(ApplicationText);
	writer->writeString(ApplicationVersion);
	writer->endChunk();

	writer->endChunk();
}

} // namespace prismora
