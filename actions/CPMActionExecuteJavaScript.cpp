/*
 * Keeps one piece of script source and hands it to the script engine each time the action is
 * executed. The same text travels as a named attribute and as a string in the binary record.
 */
#include "actions/CPMActionExecuteJavaScript.h"

#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"
#include "engine/IScriptEngine.h"

using namespace irr;

namespace prismora
{

IPMAction* CPMActionExecuteJavaScript::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionExecuteJavaScript();
}

s32 CPMActionExecuteJavaScript::getType() const
{
	return PM_ACTION_EXECUTE_JAVASCRIPT;
}

void CPMActionExecuteJavaScript::execute(scene::ISceneNode*, scene::ISceneManager*)
{
	// An empty script ends here, before any service is looked up.
	if (Text.size() == 0)
		return;
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	IPMControlInterface* control = services ? services->getControlInterface() : 0;
	IScriptEngine* engine = control ? control->getScriptEngine() : 0;
	// The services object, its control interface and the engine may each be 0; the script is then
	// skipped without an error.
	if (!engine)
		return;
	engine->executeCode(Text.c_str());
}

void CPMActionExecuteJavaScript::serializeAttributes(io::IAttributes* out, scene::ISceneManager*, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addString("JavaScript", Text.c_str());
}

void CPMActionExecuteJavaScript::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("JavaScript"))
		Text = in->getAttributeAsString("JavaScript");
}

void CPMActionExecuteJavaScript::writeData(CVexelSerializer* writer) const
{
	// This int carries no data, but readData consumes one before the string, so dropping it on one
	// side only would misalign the record.
	writer->writeInt(0);
	writer->writeString(Text);
}

void CPMActionExecuteJavaScript::readData(CVexelDeserializer* reader)
{
	reader->readInt();
	reader->readString(Text);
}

} // namespace prismora
