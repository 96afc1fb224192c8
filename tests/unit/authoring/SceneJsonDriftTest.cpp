// The text scene format must carry every payload field of every node, behavior and action class: for
// each factory row, each byte of a default instance's payload is changed in a few ways; a change the
// class reads and writes back as it is (so it is a field's value) must also survive payload -> object ->
// JSON -> object -> payload. A class that gains a field its attribute sets do not publish fails here,
// named with the offset of the field. The members the sets hold must be the same whatever the values:
// a set that shows a member only in some states refuses it in the others.
#include "TestSupport.h"

#include "actions/CPMActionFactory.h"
#include "actions/CPMActionHandler.h"
#include "actions/CPMMemoryReadFile.h"
#include "actions/IPMAction.h"
#include "authoring/CSceneJsonActions.h"
#include "authoring/CSceneJsonNodes.h"
#include "authoring/CSceneJsonProperties.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "document/CVexelDeserializer.h"
#include "engine/CTextureLoader.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

//! Makes a default object of one factory row and hands back its payload interface; 0 when it cannot.
typedef std::function<IVexelSerializationSupport*()> MakeFunction;
//! Payload -> object -> JSON -> object -> payload for an object made by MakeFunction and read from bytes.
typedef std::function<std::vector<u8>(IVexelSerializationSupport*)> RoundTripFunction;
//! The object's attribute sets (CSceneJsonProperties' serialize function).
typedef std::function<CSceneJsonProperties::SerializeFunction(IVexelSerializationSupport*)> SetsFunction;

class SceneJsonDriftTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		Device->getSceneManager()->getParameters()->setAttribute(CTextureLoader::KEEP_NAMES_PARAMETER, true);
		Manager = Device->getSceneManager()->createNewSceneManager(false);
		Context = new CSceneJsonContext(Device, "");
	}

	void TearDown() override
	{
		delete Context;
		Manager->drop();
		Device->drop();
	}

	std::vector<u8> payloadOf(const IVexelSerializationSupport* object) const
	{
		return test::writeBytes([&](CVexelSerializer& writer) { object->writeData(&writer); });
	}

	//! Reads payload bytes into object the way the document reader does: inside their chunk.
	void readInto(IVexelSerializationSupport* object, const std::vector<u8>& payload) const
	{
		std::vector<u8> chunk;
		test::appendU16(chunk, 10);
		test::appendU32(chunk, static_cast<u32>(payload.size()));
		chunk.insert(chunk.end(), payload.begin(), payload.end());
		io::IReadFile* file = test::createReadFile(Device, chunk);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		reader->readChunkHeader();
		object->readData(reader);
		reader->drop();
		file->drop();
	}

	//! False when an enumeration of the object's sets holds a value without a name: the class publishes
	//! no literal for it, so no text form can carry it (documents hold such values only when damaged).
	bool namesEveryEnumeration(const CSceneJsonProperties::SerializeFunction& serialize) const
	{
		bool named = true;
		for (const s32 flags : { CSceneJsonProperties::PLAYER_FLAGS, CSceneJsonProperties::FULL_FLAGS })
		{
			io::IAttributes* set = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
			io::SAttributeReadWriteOptions options;
			options.Flags = flags;
			serialize(set, &options);
			for (u32 i = 0; i < set->getAttributeCount(); ++i)
			{
				if (set->getAttributeType(static_cast<s32>(i)) != io::EAT_ENUM)
					continue;
				core::array<core::stringc> literals;
				set->getAttributeEnumerationLiteralsOfEnumeration(static_cast<s32>(i), literals);
				const core::stringc value = set->getAttributeAsEnumeration(static_cast<s32>(i));
				// Lists of names from the scene (empty, or with "" or "<select>" among them) take any name.
				bool found = literals.empty();
				for (u32 k = 0; k < literals.size(); ++k)
					found = found || literals[k] == value || literals[k].size() == 0 || literals[k] == "<select>";
				named = named && found;
			}
			set->drop();
		}
		return named;
	}

	//! The names of the object's sets, as the text format reads and writes them.
	std::set<std::string> namesOf(const CSceneJsonProperties::SerializeFunction& serialize) const
	{
		std::set<std::string> names;
		for (const s32 flags : { CSceneJsonProperties::PLAYER_FLAGS, CSceneJsonProperties::FULL_FLAGS })
		{
			io::IAttributes* set = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
			io::SAttributeReadWriteOptions options;
			options.Flags = flags;
			serialize(set, &options);
			for (u32 i = 0; i < set->getAttributeCount(); ++i)
				names.insert(set->getAttributeName(static_cast<s32>(i)));
			set->drop();
		}
		return names;
	}

	static std::string listOf(const std::set<std::string>& names)
	{
		std::string text;
		for (const std::string& name : names)
			text += (text.empty() ? "" : ", ") + name;
		return text;
	}

	//! Every mutation of the default payload that is a field's value, checked through the JSON.
	void checkClass(const std::string& className, const MakeFunction& make, const RoundTripFunction& roundTrip,
		const std::function<void(IVexelSerializationSupport*)>& release, const SetsFunction& sets)
	{
		IVexelSerializationSupport* original = make();
		ASSERT_TRUE(original) << className;
		const std::vector<u8> payload = payloadOf(original);
		const std::set<std::string> names = namesOf(sets(original));
		release(original);
		u32 checked = 0;
		bool failed = false;
		std::set<std::string> varying;
		// Every byte of the fixed fields at the start; a large payload's tail (the sky box's mesh) is sampled.
		const size_t stride = payload.size() > 512 ? payload.size() / 256 : 1;
		for (size_t offset = 0; offset < payload.size(); offset += offset < 128 ? 1 : stride)
		{
			std::vector<std::vector<u8>> mutations;
			for (const u8 change : { 0x01, 0x10, 0x80 })
			{
				std::vector<u8> bytes = payload;
				bytes[offset] ^= change;
				mutations.push_back(bytes);
			}
			if (offset + 4 <= payload.size())
			{
				std::vector<u8> bytes = payload;
				// Every byte 1: a value for integers and floats, and text stays free of NUL bytes.
				test::patchU32(bytes, offset, 0x01010101);
				mutations.push_back(bytes);
				// Where a string may start (a count its bytes fit behind), one character more: empty
				// strings and texture names get a value that must survive too.
				const u32 count = static_cast<u32>(payload[offset]) | static_cast<u32>(payload[offset + 1]) << 8 |
					static_cast<u32>(payload[offset + 2]) << 16 | static_cast<u32>(payload[offset + 3]) << 24;
				if (count < 256 && offset + 4 + count <= payload.size())
				{
					std::vector<u8> longer = payload;
					test::patchU32(longer, offset, count + 1);
					longer.insert(longer.begin() + static_cast<long>(offset + 4 + count), 'x');
					mutations.push_back(longer);
				}
			}
			for (const std::vector<u8>& mutated : mutations)
			{
				if (mutated == payload)
					continue;
				IVexelSerializationSupport* object = make();
				readInto(object, mutated);
				const bool canonical = payloadOf(object) == mutated && namesEveryEnumeration(sets(object));
				if (canonical)
				{
					++checked;
					// Which members a JSON object may hold must not depend on the values it holds: a member
					// written in one state is read back in another (what decompile wrote, edited by hand).
					const std::set<std::string> mutatedNames = namesOf(sets(object));
					for (const std::string& name : names)
						if (!mutatedNames.count(name))
							varying.insert(name + " (gone with the field at offset " + std::to_string(offset) + ")");
					for (const std::string& name : mutatedNames)
						if (!names.count(name))
							varying.insert(name + " (added with the field at offset " + std::to_string(offset) + ")");
					const std::vector<u8> back = roundTrip(object);
					size_t differs = 0;
					while (differs < back.size() && differs < mutated.size() && back[differs] == mutated[differs])
						++differs;
					EXPECT_EQ(back, mutated) << className << ": the field at payload offset " << offset
											 << " does not survive the JSON (the bytes differ from offset " << differs << ")";
					failed = failed || back != mutated;
				}
				release(object);
				if (failed)
					return; // one report per class
			}
		}
		EXPECT_TRUE(varying.empty()) << className << ": the sets show members only in some states: " << listOf(varying);
		Checked += checked;
	}

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
	CSceneJsonContext* Context;
	//! Mutations that were fields' values, over all classes of a test: the test is not empty.
	u32 Checked = 0;
};

TEST_F(SceneJsonDriftTest, EveryNodeClassCarriesItsPayload)
{
	for (u32 i = 0; i < CVexelNodeFactory::getEntryCount(); ++i)
	{
		const CVexelNodeFactory::SEntry& entry = CVexelNodeFactory::getEntry(i);
		SCOPED_TRACE(entry.ClassName);
		std::vector<scene::ISceneNode*> made;
		const MakeFunction make = [&]() -> IVexelSerializationSupport* {
			SVexelNodeHeader header;
			header.Type = entry.Type;
			CPMMemoryReadFile* file = new CPMMemoryReadFile(std::vector<u8>(), "archive");
			CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
			SVexelCreatedNode created = CVexelNodeFactory::create(Manager->getRootSceneNode(), Manager, header, reader);
			reader->drop();
			file->drop();
			if (!created.Node)
				return 0;
			Manager->getRootSceneNode()->addChild(created.Node);
			created.Node->drop();
			made.push_back(created.Node);
			return created.Payload;
		};
		const RoundTripFunction roundTrip = [&](IVexelSerializationSupport* object) {
			scene::ISceneNode* node = made.back();
			const SceneJson json = SceneJson::array({ CSceneJsonNodes::nodeToJson(node, *Context, "/nodes/0") });
			scene::ISceneNode* holder = Manager->addEmptySceneNode();
			EXPECT_TRUE(CSceneJsonNodes::nodeListFromJson(json, holder, Manager, *Context, "/nodes")) << Context->getReport();
			std::vector<u8> back;
			if (!holder->getChildren().empty())
				back = payloadOf(dynamic_cast<IVexelSerializationSupport*>(*holder->getChildren().begin()));
			holder->remove();
			return back;
		};
		const auto release = [&](IVexelSerializationSupport*) {
			made.back()->remove();
			made.pop_back();
		};
		const SetsFunction sets = [&](IVexelSerializationSupport*) -> CSceneJsonProperties::SerializeFunction {
			scene::ISceneNode* node = made.back();
			return [node](io::IAttributes* out, io::SAttributeReadWriteOptions* options) { node->serializeAttributes(out, options); };
		};
		checkClass(entry.ClassName, make, roundTrip, release, sets);
	}
	EXPECT_GT(Checked, 100u);
}

TEST_F(SceneJsonDriftTest, EveryBehaviorCarriesItsPayload)
{
	scene::ISceneNode* host = Manager->addEmptySceneNode();
	for (u32 i = 0; i < CVexelBehaviorFactory::getEntryCount(); ++i)
	{
		const CVexelBehaviorFactory::SEntry& entry = CVexelBehaviorFactory::getEntry(i);
		SCOPED_TRACE(entry.ClassName);
		std::vector<scene::ISceneNodeAnimator*> made;
		const MakeFunction make = [&]() -> IVexelSerializationSupport* {
			SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(entry.Type, Manager, 0);
			if (!created.Behavior)
				return 0;
			made.push_back(created.Behavior);
			return created.Payload;
		};
		const RoundTripFunction roundTrip = [&](IVexelSerializationSupport*) {
			host->removeAnimators();
			host->addAnimator(made.back());
			const SceneJson json = CSceneJsonNodes::behaviorsToJson(host, *Context, "/behaviors");
			host->removeAnimators();
			EXPECT_TRUE(CSceneJsonNodes::behaviorsFromJson(json, host, Manager, *Context, "/behaviors")) << Context->getReport();
			std::vector<u8> back;
			if (!host->getAnimators().empty())
				back = payloadOf(dynamic_cast<IVexelSerializationSupport*>(*host->getAnimators().begin()));
			host->removeAnimators();
			return back;
		};
		const auto release = [&](IVexelSerializationSupport*) {
			made.back()->drop();
			made.pop_back();
		};
		const SetsFunction sets = [&](IVexelSerializationSupport*) -> CSceneJsonProperties::SerializeFunction {
			scene::ISceneNodeAnimator* animator = made.back();
			return [animator](io::IAttributes* out, io::SAttributeReadWriteOptions* options) {
				animator->serializeAttributes(out, options);
			};
		};
		checkClass(entry.ClassName, make, roundTrip, release, sets);
	}
	EXPECT_GT(Checked, 100u);
}

TEST_F(SceneJsonDriftTest, EveryActionCarriesItsPayload)
{
	CPMActionHandler* list = new CPMActionHandler(0, Device);
	for (u32 i = 0; i < CPMActionFactory::getEntryCount(); ++i)
	{
		const CPMActionFactory::SEntry& entry = CPMActionFactory::getEntry(i);
		if (!entry.Create)
			continue;
		SCOPED_TRACE(entry.ClassName);
		const MakeFunction make = [&]() -> IVexelSerializationSupport* { return list->createActionByType(entry.Type); };
		const RoundTripFunction roundTrip = [&](IVexelSerializationSupport* object) {
			IPMAction* action = static_cast<IPMAction*>(object);
			const SceneJson json = CSceneJsonActions::actionToJson(action, *Context, "/action");
			IPMAction* back = CSceneJsonActions::actionFromJson(json, list, *Context, "/action");
			EXPECT_TRUE(back) << Context->getReport();
			std::vector<u8> bytes;
			if (back)
			{
				bytes = payloadOf(back);
				back->drop();
			}
			return bytes;
		};
		const auto release = [&](IVexelSerializationSupport* object) { static_cast<IPMAction*>(object)->drop(); };
		const SetsFunction sets = [&](IVexelSerializationSupport* object) -> CSceneJsonProperties::SerializeFunction {
			IPMAction* action = static_cast<IPMAction*>(object);
			return [action](io::IAttributes* out, io::SAttributeReadWriteOptions* options) {
				action->serializeAttributes(out, 0, options);
			};
		};
		checkClass(entry.ClassName, make, roundTrip, release, sets);
	}
	list->drop();
	EXPECT_GT(Checked, 100u);
}

} // namespace
