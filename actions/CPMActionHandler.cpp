/*
 * Keeps an ordered, reference-counted list of actions, runs them in sequence, and moves the list
 * to and from chunked records and Irrlicht attributes. Reading goes from a list chunk to
 * createActionByType, then to the action's own readData, which is how nested lists come about. The
 * depth and create function must therefore be set on a list before it is read, because they are
 * passed on to each action it makes. The attribute form is the same record behind a four-byte
 * marker, so both forms share writeData and readData.
 */
#include "actions/CPMActionHandler.h"

#include "actions/CPMActionFactory.h"
#include "actions/CPMMemoryReadFile.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "engine/CBinaryAttribute.h"
#include "engine/CWrenfoldServices.h"
#include "nodes/CVexelNodeAttributes.h"
#include "sound/ISoundEngine.h"

#include <cstring>
#include <vector>

using namespace irr;

namespace prismora
{

// getAttributeKind returns this kind and Irrlicht's own types through the same integer, so an
// overlap would make the two impossible to tell apart.
static_assert(PM_ATTRIBUTE_TYPE_ACTION_LIST > io::EAT_UNKNOWN, "the list kind must not be one of Irrlicht's types");

namespace
{
// Four plain characters without a terminating zero, so sizeof gives exactly 4, the offset at which
// the list record starts.
const u8 attributeMarker[4] = { 'P', 'M', 'A', 'L' };

// Irrlicht keeps a binary attribute as hex text, two characters per byte.
std::vector<u8> getBinaryAttribute(io::IAttributes* attributes, const c8* name)
{
	const u32 size = attributes->getAttributeAsString(name).size() / 2;
	std::vector<u8> bytes(size);
	if (size > 0)
		attributes->getAttributeAsBinaryData(name, bytes.data(), static_cast<s32>(size));
	return bytes;
}

bool hasListMarker(const std::vector<u8>& bytes)
{
	// The size test comes first, so memcmp does not read past a value shorter than the marker.
	return bytes.size() >= sizeof(attributeMarker) && memcmp(bytes.data(), attributeMarker, sizeof(attributeMarker)) == 0;
}
} // namespace

CPMActionHandler::CPMActionHandler(ISoundEngine* soundEngine, IrrlichtDevice* device)
	: SoundEngine(soundEngine), Device(device), Depth(0), CreateFunction(0)
{
	if (SoundEngine)
		SoundEngine->grab();
}

CPMActionHandler::~CPMActionHandler()
{
	for (u32 i = 0; i < Actions.size(); ++i)
		Actions[i]->drop();
	Actions.clear();
	if (SoundEngine)
		SoundEngine->drop();
}

CPMActionHandler* CPMActionHandler::clone() const
{
	// The copy starts without a device; readData can supply one later from its reader.
	CPMActionHandler* copy = new CPMActionHandler(SoundEngine, 0);
	copy->Depth = Depth;
	copy->CreateFunction = CreateFunction;
	// An action whose clone is 0 is left out, so the copy can be shorter than the original.
	for (u32 i = 0; i < Actions.size(); ++i)
		if (IPMAction* action = Actions[i]->clone())
			copy->Actions.push_back(action); // the clone's creation reference becomes the list's
	return copy;
}

void CPMActionHandler::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	grab();
	if (sceneManager)
		sceneManager->grab();
	if (currentNode)
		currentNode->grab();
	// The count is re-read every time: actions may add to or remove from the running list.
	for (u32 i = 0; i < Actions.size(); ++i)
	{
		// The pointer is kept locally because the array may shift while the action runs; the drop
		// below must reach the object that was grabbed, not whatever then sits at index i.
		IPMAction* action = Actions[i];
		action->grab();
		// One sink is fetched per action and used for both calls, so each begin is matched by an
		// end on the same sink. The target is described before the run, which may change or delete
		// it.
		ITraceSink* trace = CWrenfoldServices::getTraceSink();
		if (trace)
			trace->beginAction(CPMActionFactory::getTypeName(action->getType()),
				action->describeTarget(sceneManager).c_str(), Depth);
		action->execute(currentNode, sceneManager);
		if (trace)
			trace->endAction();
		action->drop();
	}
	if (currentNode)
		currentNode->drop();
	if (sceneManager)
		sceneManager->drop();
	drop(); // may delete this list: nothing follows
}

s32 CPMActionHandler::getActionCount() const
{
	return static_cast<s32>(Actions.size());
}

IPMAction* CPMActionHandler::getAction(s32 index) const
{
	if (index < 0 || index >= getActionCount())
		return 0;
	return Actions[static_cast<u32>(index)];
}

void CPMActionHandler::addAction(IPMAction* action)
{
	if (!action)
		return;
	// The list takes a reference of its own and the caller keeps his. An action added twice is
	// held, and run, twice.
	action->grab();
	Actions.push_back(action);
}

void CPMActionHandler::removeAction(IPMAction* action)
{
	if (!action)
		return;
	for (u32 i = 0; i < Actions.size(); ++i)
		if (Actions[i] == action)
		{
			// Only the first occurrence goes; a second entry of the same action stays in the list
			// with its own reference.
			removeActionByIndex(static_cast<s32>(i));
			return;
		}
}

void CPMActionHandler::removeActionByIndex(s32 index)
{
	IPMAction* action = getAction(index);
	if (!action)
		return;
	// Out of the array before the drop, so a destructor that looks at the list sees it consistent.
	Actions.erase(static_cast<u32>(index));
	action->drop();
}

IPMAction* CPMActionHandler::findActionByType(s32 type) const
{
	for (u32 i = 0; i < Actions.size(); ++i)
		if (Actions[i]->getType() == type)
			return Actions[i];
	return 0;
}

IPMAction* CPMActionHandler::createActionByType(s32 type) const
{
	const PMActionCreateFunction create = CreateFunction ? CreateFunction : &CPMActionFactory::createAction;
	IPMAction* action = create(type, SoundEngine, Device);
	// The context is set before the action is handed out, so it is already in place when readData
	// calls the action's own readData.
	if (action)
		action->setListContext(Depth, CreateFunction);
	return action;
}

void CPMActionHandler::writeData(CVexelSerializer* writer) const
{
	writer->beginChunk(VEXEL_TAG_ACTION_LIST);
	for (u32 i = 0; i < Actions.size(); ++i)
	{
		if (!Actions[i])
			continue;
		// The type id comes first in the chunk, so the reader can choose the class before it meets
		// the payload, whose layout depends on that class.
		writer->beginChunk(VEXEL_TAG_ACTION);
		writer->writeInt(Actions[i]->getType());
		Actions[i]->writeData(writer);
		writer->endChunk();
	}
	writer->endChunk();
}

void CPMActionHandler::readData(CVexelDeserializer* reader)
{
	// The header is consumed before either test, so a refused chunk can be skipped as a whole. A
	// list at depth 63 is still read, one at depth 64 is not.
	const u16 tag = reader->readChunkHeader();
	// Too deep: each level is a few stack frames of reading, so a crafted file could overflow the stack.
	if (tag != VEXEL_TAG_ACTION_LIST || Depth >= MAX_LIST_DEPTH)
	{
		reader->skipChunk();
		return;
	}
	// Only gaps are filled: an engine or device the list already has is kept. This must precede
	// the loop, since createActionByType passes both to the new actions.
	if (!SoundEngine && reader->getSoundEngine())
	{
		SoundEngine = reader->getSoundEngine();
		SoundEngine->grab();
	}
	if (!Device)
		Device = reader->getDevice();

	// The end is noted while the list's own chunk is current, before the loop opens the chunks
	// inside it. Seeking there afterwards leaves the reader just behind the list, however much of
	// it was used.
	const s64 listEnd = reader->getChunkEnd();
	{
		CVexelChunkLoop loop(reader);
		while (loop.next())
		{
			// A type id cut off by its chunk would read as 0, a real type: skip the chunk instead.
			if (loop.getTag() != VEXEL_TAG_ACTION || reader->getBytesLeft() < 4)
				continue;
			IPMAction* action = createActionByType(reader->readInt());
			if (!action)
				continue;
			action->readData(reader);
			addAction(action);
			// addAction took its own reference, so the creation reference is given up here and the
			// list is left as the holder.
			action->drop();
		}
	}
	reader->seek(listEnd);
}

void CPMActionHandler::readListField(CVexelDeserializer* reader, CPMActionHandler*& list)
{
	readListField(reader, list, 0, 0);
}

void CPMActionHandler::readListField(CVexelDeserializer* reader, CPMActionHandler*& list, u32 depth,
	PMActionCreateFunction create)
{
	// The flag is read before the old list is touched, and any value other than 0 means a record
	// follows.
	const s32 flag = reader->readInt();
	if (list)
	{
		list->drop();
		list = 0;
	}
	if (flag == 0)
		return;
	// The new list has neither engine nor device, so readData takes both from the reader. Depth
	// must be set first, as readData tests it against the limit.
	list = new CPMActionHandler(0, 0);
	list->Depth = depth;
	list->CreateFunction = create;
	list->readData(reader);
}

void CPMActionHandler::writeListField(CVexelSerializer* writer, const IPMActionHandler* list)
{
	writer->writeInt(list ? 1 : 0);
	if (list)
		list->writeData(writer);
}

s32 CPMActionHandler::getAttributeKind(io::IAttributes* attributes, const c8* name)
{
	if (!attributes || !name || !attributes->existsAttribute(name))
		return io::EAT_UNKNOWN;
	const io::E_ATTRIBUTE_TYPE type = attributes->getAttributeType(name);
	if (type != io::EAT_BINARY)
		return type;
	// A binary attribute without the marker is reported as plain binary, so unrelated binary
	// values are not read as lists.
	return hasListMarker(getBinaryAttribute(attributes, name)) ? PM_ATTRIBUTE_TYPE_ACTION_LIST : type;
}

void CPMActionHandler::writeListAttribute(io::IAttributes* out, const c8* name, const IPMActionHandler* list,
	const io::SAttributeReadWriteOptions* options)
{
	if (!out || !name)
		return;
	CMemoryWriteFile* file = new CMemoryWriteFile(name);
	CVexelSerializer* writer = new CVexelSerializer(file);
	writer->writeBytes(attributeMarker, sizeof(attributeMarker));
	if (list)
		list->writeData(writer);
	else if (!CVexelNodeAttributes::isDocumentMode(options))
	{
		writer->beginChunk(VEXEL_TAG_ACTION_LIST);
		writer->endChunk();
	}
	// The bytes are taken into a vector of their own before the writer and the file are dropped.
	std::vector<u8> bytes = file->getData();
	writer->drop();
	file->drop();

	if (out->existsAttribute(name))
		out->setAttribute(name, bytes.data(), static_cast<s32>(bytes.size()));
	else
		CBinaryAttribute::add(out, name, bytes.data(), static_cast<u32>(bytes.size()));
}

bool CPMActionHandler::readListAttribute(io::IAttributes* in, const c8* name, CPMActionHandler*& list, u32 depth,
	PMActionCreateFunction create)
{
	if (getAttributeKind(in, name) != PM_ATTRIBUTE_TYPE_ACTION_LIST)
		return false;
	// A value of exactly 4 bytes is the marker with no record behind it. That is a valid "no
	// list", so the result is true, unlike for an attribute that is missing or of another kind.
	if (getBinaryAttribute(in, name).size() == sizeof(attributeMarker))
	{
		if (list)
			list->drop();
		list = 0;
		return true;
	}
	CPMMemoryReadFile* file = new CPMMemoryReadFile(getBinaryAttribute(in, name), name);
	CVexelDeserializer* reader =
		new CVexelDeserializer(file, list ? list->Device : 0, list ? list->SoundEngine : 0);
	reader->seek(sizeof(attributeMarker));
	CPMActionHandler* read = new CPMActionHandler(0, 0);
	read->Depth = depth;
	read->CreateFunction = create;
	read->readData(reader);
	reader->drop();
	file->drop();
	// The old list goes only after the read, because the reader was given that list's device and
	// sound engine. By now the new list has grabbed the engine for itself.
	if (list)
		list->drop();
	list = read;
	return true;
}

} // namespace prismora
