/*
 * Carries two strings, an address and a window name, between the attribute set and the document
 * payload without acting on them. The payload order is an integer slot, then the address, then the
 * window name, and reading must follow it exactly.
 */
#include "actions/CPMActionOpenWebpage.h"

#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

using namespace irr;

namespace prismora
{

IPMAction* CPMActionOpenWebpage::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionOpenWebpage();
}

s32 CPMActionOpenWebpage::getType() const
{
	return PM_ACTION_OPEN_WEBPAGE;
}

void CPMActionOpenWebpage::serializeAttributes(io::IAttributes* out, scene::ISceneManager*, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addString("URL", Url.c_str());
	out->addString("Target", Target.c_str());
}

void CPMActionOpenWebpage::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// Each string is replaced only if its attribute is present, so a set without "Target" keeps
	// the earlier window name.
	if (in->existsAttribute("URL"))
		Url = in->getAttributeAsString("URL");
	if (in->existsAttribute("Target"))
		Target = in->getAttributeAsString("Target");
}

void CPMActionOpenWebpage::writeData(CVexelSerializer* writer) const
{
	// The leading zero is a placeholder that readData skips before it reaches the strings.
	writer->writeInt(0);
	writer->writeString(Url);
	writer->writeString(Target);
}

void CPMActionOpenWebpage::readData(CVexelDeserializer* reader)
{
	reader->readInt();
	reader->readString(Url);
	reader->readString(Target);
}

} // namespace prismora
