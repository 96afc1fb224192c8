#ifndef PRISMORA_TEST_ACTION_NODE_TEST_SUPPORT_H
#define PRISMORA_TEST_ACTION_NODE_TEST_SUPPORT_H

#include "TestSupport.h"

#include "actions/CVexelVariable.h"
#include "actions/IPMAction.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <map>
#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! A player stand-in for the node actions: named variables and the cameras it was asked to activate.
class CNodeActionControl : public IPMControlInterface
{
public:
	~CNodeActionControl() override
	{
		for (auto& entry : Variables)
			entry.second->drop();
	}
	void switchToScene(const irr::c8*) override {}
	void reloadScene(const irr::c8*) override {}
	void setActiveCamera(irr::scene::ISceneNode* camera) override { Cameras.push_back(camera); }
	IPMVariable* getVariable(const irr::c8* name, bool createIfMissing) override
	{
		auto found = Variables.find(name ? name : "");
		if (found == Variables.end())
			return 0;
		found->second->grab();
		return found->second;
	}
	void setVariable(IPMVariable*) override {}
	IScriptEngine* getScriptEngine() override { return 0; }
	void storeOrLoadVariable(IPMVariable*, bool) override {}

	void addVariable(const irr::c8* name, const irr::c8* value)
	{
		CVexelVariable* variable = new CVexelVariable(name);
		variable->setValueAsString(value);
		Variables[name] = variable;
	}

	std::map<std::string, IPMVariable*> Variables;
	std::vector<irr::scene::ISceneNode*> Cameras;
};

//! A null device with a stopped timer the scene extension reads, and the services object with the
//! stand-in player.
class ActionNodeFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
		Device->getTimer()->stop();
		Device->getTimer()->setTime(1000);
		CSceneManagerExtension::get(Manager)->setTimer(Device->getTimer());
		Services = new CWrenfoldServices(Device, 0);
		Services->setControlInterface(&Control);
	}
	void TearDown() override
	{
		Services->setControlInterface(0);
		Services->drop();
		Device->drop();
	}

	//! An empty scene node under the root with an id and a name.
	irr::scene::ISceneNode* addNode(irr::s32 id, const irr::c8* name = "node",
		const irr::core::vector3df& position = irr::core::vector3df())
	{
		irr::scene::ISceneNode* node = Manager->addEmptySceneNode(0, id);
		node->setName(name);
		node->setPosition(position);
		node->updateAbsolutePosition();
		return node;
	}

	//! Sets the virtual time and animates one node (its behaviors run).
	void animate(irr::scene::ISceneNode* node, irr::u32 timeMs)
	{
		Device->getTimer()->setTime(timeMs);
		node->OnAnimate(timeMs);
	}

	//! Writes an action's payload and reads it into another; expects the reader to use every byte.
	void roundTrip(const IPMAction& written, IPMAction& read)
	{
		const std::vector<irr::u8> bytes = writeBytes([&](CVexelSerializer& writer) { written.writeData(&writer); });
		irr::io::IReadFile* file = createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		read.readData(reader);
		EXPECT_EQ(reader->getBytesLeft(), 0) << "payload not read exactly";
		reader->drop();
	}

	//! Bytes of an action's payload.
	static std::vector<irr::u8> payload(const IPMAction& action)
	{
		return writeBytes([&](CVexelSerializer& writer) { action.writeData(&writer); });
	}

	//! An empty attribute set (caller drops).
	irr::io::IAttributes* createAttributes() const
	{
		return Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	}

	irr::IrrlichtDevice* Device = 0;
	irr::scene::ISceneManager* Manager = 0;
	CWrenfoldServices* Services = 0;
	CNodeActionControl Control;
};

} // namespace test
} // namespace prismora

#endif
