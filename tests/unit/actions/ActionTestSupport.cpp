/*
 * Gives tests actions whose runs and stored values can be observed, plus helpers to create them
 * and to turn lists into bytes or text. The value action logs a run and then calls its hook; the
 * nesting action passes the run on to its own list. Values travel both as attributes and as binary
 * data, and the binary write and read must keep the same field order.
 */
#include "ActionTestSupport.h"

#include "TestSupport.h"
#include "actions/CPMActionFactory.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

#include <string>

using namespace irr;

namespace prismora
{
namespace test
{

void CTestValueAction::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	if (Log)
		Log->push_back({ Value, currentNode, sceneManager });
	// The entry above is already stored, so a hook that changes Value does not alter what was
	// logged.
	if (OnExecute)
		OnExecute(*this, currentNode, sceneManager);
}

void CTestValueAction::serializeAttributes(io::IAttributes* out, scene::ISceneManager*, io::SAttributeReadWriteOptions*) const
{
	out->addInt("Value", Value);
}

void CTestValueAction::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*, io::SAttributeReadWriteOptions*)
{
	// A missing attribute leaves Value as it was instead of resetting it to 0.
	if (in->existsAttribute("Value"))
		Value = in->getAttributeAsInt("Value");
}

void CTestValueAction::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(Value);
}

void CTestValueAction::readData(CVexelDeserializer* reader)
{
	Value = reader->readInt();
}

CTestNestingAction::~CTestNestingAction()
{
	if (List)
		List->drop();
}

void CTestNestingAction::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	if (List)
		List->execute(currentNode, sceneManager);
}

void CTestNestingAction::serializeAttributes(io::IAttributes* out, scene::ISceneManager*, io::SAttributeReadWriteOptions*) const
{
	out->addInt("Value", Value);
	serializeNestedList(out, "Action", List);
}

void CTestNestingAction::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*, io::SAttributeReadWriteOptions*)
{
	if (in->existsAttribute("Value"))
		Value = in->getAttributeAsInt("Value");
	deserializeNestedList(in, "Action", List);
}

void CTestNestingAction::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(Value);
	writeNestedList(writer, List);
}

void CTestNestingAction::readData(CVexelDeserializer* reader)
{
	Value = reader->readInt();
	readNestedList(reader, List);
}

void CTestNestingAction::setList(CPMActionHandler* list)
{
	// Grabbing first keeps the list alive when it is set to itself: a count of 1 goes to 2 and
	// back to 1, while dropping first would delete it.
	if (list)
		list->grab();
	if (List)
		List->drop();
	List = list;
}

IPMAction* createTestAction(s32 type, ISoundEngine* soundEngine, IrrlichtDevice* device)
{
	switch (type)
	{
	case 0:
		// Stands in for the document's type 0, so that a type id misread as 0 shows up as an action.
		return new CTestValueAction(0, 0, 0);
	case TEST_ACTION_VALUE:
		return new CTestValueAction();
	case TEST_ACTION_NESTING:
		return new CTestNestingAction();
	case TEST_ACTION_CONTEXT:
		return new CTestContextAction(soundEngine, device);
	default:
		return CPMActionFactory::createAction(type, soundEngine, device);
	}
}

std::vector<u8> listRecordBytes(const IPMActionHandler* list)
{
	return writeBytes([&](CVexelSerializer& w) { list->writeData(&w); });
}

// Recurses into nested lists. An empty list gives an empty string, and other action types print as
// # and their type id. A nesting action of value 2 reads "2[]" with an empty list and "2[null]"
// without one.
std::string describe(const IPMActionHandler* list)
{
	if (!list)
		return "null";
	std::string text;
	for (s32 i = 0; i < list->getActionCount(); ++i)
	{
		if (i)
			text += ",";
		const IPMAction* action = list->getAction(i);
		if (const CTestValueAction* value = dynamic_cast<const CTestValueAction*>(action))
			text += std::to_string(value->Value);
		else if (const CTestNestingAction* nesting = dynamic_cast<const CTestNestingAction*>(action))
			text += std::to_string(nesting->Value) + "[" + (nesting->List ? describe(nesting->List) : "null") + "]";
		else
			text += "#" + std::to_string(action->getType());
	}
	return text;
}

} // namespace test
} // namespace prismora
