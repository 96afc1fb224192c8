/*
 * Puts text on a 2D overlay node when the action runs, with the current values of variables
 * written into it first. execute finds the node, checks its type and sends text that holds a '$'
 * through substituteVariables. That method works on a copy, so the stored Text keeps its markers
 * and a later run picks up changed values. The attribute methods have to agree on names, the data
 * methods on field order.
 */
#include "actions/CPMActionSetOverlayText.h"

#include "actions/IPMVariable.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/VexelNodeTypes.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"

using namespace irr;

namespace prismora
{

IPMAction* CPMActionSetOverlayText::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionSetOverlayText();
}

s32 CPMActionSetOverlayText::getType() const
{
	return PM_ACTION_SET_OVERLAY_TEXT;
}

core::stringc CPMActionSetOverlayText::substituteVariables(const core::stringc& text, IPMControlInterface* control)
{
	core::stringc result = text;
	if (!control)
		return result;
	// For "HP $hp$ of 90" with hp at 75, i is 3 and j is 6, so the name is the 2 characters from
	// index 4. The result is "HP 75 of 90" and the search goes on at 3 + 2 + 1 = 6. A '$' without
	// a partner ends the loop and stays in the text.
	s32 i = result.findFirst('$');
	while (i >= 0)
	{
		const s32 j = result.findNext('$', static_cast<u32>(i) + 1);
		if (j < 0)
			break;
		const core::stringc name = result.subString(static_cast<u32>(i) + 1, static_cast<u32>(j - i - 1));
		IPMVariable* variable = control->getVariable(name.c_str(), false);
		if (!variable)
		{
			reportResult(ITraceSink::ETR_NO_SUCH_VARIABLE);
			// The closing '$' may open the next pair.
			i = result.findNext('$', static_cast<u32>(i) + 1);
			continue;
		}
		const c8* valueText = variable->getValueAsString();
		// Copied before drop(), which may destroy the variable together with the text it handed
		// out.
		const core::stringc value = valueText ? valueText : "";
		variable->drop();
		// The search resumes behind the inserted value, so a '$' inside a value is not expanded in
		// turn.
		result = result.subString(0, static_cast<u32>(i)) + value +
			result.subString(static_cast<u32>(j) + 1, result.size() - static_cast<u32>(j) - 1);
		// The character right after the inserted value is not examined.
		const u32 next = static_cast<u32>(i) + value.size() + 1;
		i = next < result.size() ? result.findNext('$', next) : -1;
	}
	return result;
}

core::stringc CPMActionSetOverlayText::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionSetOverlayText::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	// The cast below is valid only for this node type; for other nodes the action does nothing.
	if (!node || node->getType() != static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_2D_OVERLAY))
		return;
	CVexel2DOverlayNode* overlay = static_cast<CVexel2DOverlayNode*>(node);
	if (Text.findFirst('$') < 0)
	{
		overlay->setText(Text.c_str());
		return;
	}
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	overlay->setText(substituteVariables(Text, services ? services->getControlInterface() : 0).c_str());
}

void CPMActionSetOverlayText::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	Target.serializeAttribute(out, "Change which Overlay", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	out->addString("Text", Text.c_str());
}

void CPMActionSetOverlayText::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	Target.deserializeAttribute(in, "Change which Overlay", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	if (in->existsAttribute("Text"))
		Text = in->getAttributeAsString("Text");
}

void CPMActionSetOverlayText::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(0);
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	writer->writeString(Text);
}

void CPMActionSetOverlayText::readData(CVexelDeserializer* reader)
{
	// The leading int is read and discarded, so that the fields behind it are read from the right
	// position.
	reader->readInt();
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	reader->readString(Text);
}

} // namespace prismora
