#ifndef PRISMORA_TEST_ACTION_FLOW_TEST_SUPPORT_H
#define PRISMORA_TEST_ACTION_FLOW_TEST_SUPPORT_H

#include "TestSupport.h"

#include "actions/CPMActionFactory.h"
#include "actions/CPMVariableList.h"
#include "actions/IPMAction.h"
#include "actions/IPMVariable.h"
#include "document/CVexelDeserializer.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"
#include "sound/ISoundEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! A player stand-in: a real variable store, and a log of the scene and store requests.
class CFakeControlInterface : public IPMControlInterface
{
public:
	void switchToScene(const irr::c8* name) override { Log.push_back(std::string("switch:") + (name ? name : "(null)")); }
	void reloadScene(const irr::c8* name) override { Log.push_back(std::string("reload:") + (name ? name : "(null)")); }
	void setActiveCamera(irr::scene::ISceneNode*) override { Log.push_back("camera"); }
	IPMVariable* getVariable(const irr::c8* name, bool createIfMissing) override
	{
		return Variables.getVariable(name, createIfMissing, 0);
	}
	void setVariable(IPMVariable* variable) override
	{
		Log.push_back(std::string("set:") + (variable ? variable->getName() : "(null)"));
	}
	IScriptEngine* getScriptEngine() override { return 0; }
	void storeOrLoadVariable(IPMVariable* variable, bool load) override
	{
		Log.push_back(std::string(load ? "load:" : "store:") + (variable ? variable->getName() : "(null)"));
		if (variable && load)
			variable->setValueAsString("loaded");
	}

	CPMVariableList Variables;
	std::vector<std::string> Log;
};

//! A sound handle that logs what is done to it into its engine's log.
class CFakeSound : public ISound
{
public:
	explicit CFakeSound(std::vector<std::string>& log) : Log(log) {}
	void setPosition(const irr::core::vector3df&) override { Log.push_back("position"); }
	void setVolume(irr::f32 volume) override { Log.push_back("volume:" + std::to_string(volume)); }
	void setMinDistance(irr::f32 distance) override { Log.push_back("min:" + std::to_string(distance)); }
	void setMaxDistance(irr::f32 distance) override { Log.push_back("max:" + std::to_string(distance)); }
	void unpause() override { Log.push_back("unpause"); }
	bool isFinished() const override { return false; }
	void stop() override { Log.push_back("stop"); }

	std::vector<std::string>& Log;
};

//! A sound engine that logs every request; plays succeed unless the name is "missing.wav".
class CFakeSoundEngine : public ISoundEngine
{
public:
	bool addSoundSourceFromMemory(const irr::c8* name, const void*, irr::u32) override
	{
		Names.push_back(name);
		return true;
	}
	bool hasSoundSource(const irr::c8*) const override { return false; }
	irr::u32 getSoundSourceCount() const override { return static_cast<irr::u32>(Names.size()); }
	const irr::c8* getSoundSourceName(irr::u32 index) const override
	{
		return index < Names.size() ? Names[index].c_str() : 0;
	}
	ISound* play2D(const irr::c8* name, bool looped, bool startPaused, bool keepHandle) override
	{
		Log.push_back(std::string("play2D:") + name + flags(looped, startPaused, keepHandle));
		return start(name);
	}
	ISound* play3D(const irr::c8* name, const irr::core::vector3df& p, bool looped, bool startPaused,
		bool keepHandle) override
	{
		Log.push_back(std::string("play3D:") + name + "@" + std::to_string(p.X) + "," + std::to_string(p.Y) + "," +
			std::to_string(p.Z) + flags(looped, startPaused, keepHandle));
		return start(name);
	}
	void stopAllSounds() override { Log.push_back("stopAll"); }
	void setListenerPosition(const irr::core::vector3df&, const irr::core::vector3df&, const irr::core::vector3df&,
		const irr::core::vector3df&) override
	{
	}

	std::vector<std::string> Names;
	std::vector<std::string> Log;
	//! Handles given out, to check that the action released them.
	std::vector<CFakeSound*> Sounds;

	~CFakeSoundEngine() override
	{
		for (CFakeSound* s : Sounds)
			s->drop();
	}

private:
	static std::string flags(bool looped, bool paused, bool keep)
	{
		return std::string(looped ? " looped" : "") + (paused ? " paused" : "") + (keep ? " handle" : "");
	}
	ISound* start(const irr::c8* name)
	{
		if (std::string(name) == "missing.wav")
			return 0;
		CFakeSound* sound = new CFakeSound(Log);
		sound->grab();
		Sounds.push_back(sound);
		return sound;
	}
};

//! Null device, services object with the fake control interface, a scene with nodes 10 ("a") and 11 ("b").
class ActionFlowFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
		Services = new CWrenfoldServices(Device, 0);
		Services->setControlInterface(&Control);
		NodeA = Manager->addEmptySceneNode(0, 10);
		NodeA->setName("a");
		NodeA->setPosition(irr::core::vector3df(1, 2, 3));
		NodeB = Manager->addEmptySceneNode(0, 11);
		NodeB->setName("b");
		NodeB->setPosition(irr::core::vector3df(10, 20, 30));
		NodeA->updateAbsolutePosition();
		NodeB->updateAbsolutePosition();
	}
	void TearDown() override
	{
		Services->setControlInterface(0);
		Services->drop();
		Device->drop();
	}

	//! Writes the action's payload, reads it into a new action of the same type made by the action table
	//! and checks that exactly the payload was read. The caller drops the result.
	IPMAction* roundTrip(const IPMAction& action)
	{
		std::vector<irr::u8> bytes = writeBytes([&](CVexelSerializer& w) {
			action.writeData(&w);
			w.writeUInt(0x5EED5EED);
		});
		irr::io::IReadFile* file = createReadFile(Device, bytes, "scene.pm");
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, &Sound);
		file->drop();
		IPMAction* copy = CPMActionFactory::createAction(action.getType(), &Sound, Device);
		EXPECT_TRUE(copy) << "no table row for type " << action.getType();
		if (copy)
		{
			copy->readData(reader);
			EXPECT_EQ(reader->readUInt(), 0x5EED5EEDu) << "payload length differs between write and read";
		}
		reader->drop();
		return copy;
	}

	//! Publishes an action's attributes into a new attribute set; the caller drops it.
	irr::io::IAttributes* attributesOf(const IPMAction& action)
	{
		irr::io::IAttributes* out = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		action.serializeAttributes(out, Manager);
		return out;
	}

	//! The literals of an enumeration attribute, joined by "|".
	static std::string literalsOf(irr::io::IAttributes* attributes, const irr::c8* name)
	{
		irr::core::array<irr::core::stringc> literals;
		attributes->getAttributeEnumerationLiteralsOfEnumeration(name, literals);
		std::string joined;
		for (irr::u32 i = 0; i < literals.size(); ++i)
			joined += (i ? "|" : "") + std::string(literals[i].c_str());
		return joined;
	}

	//! A listed variable's value as "type:text" (s, i or f), or "none".
	std::string valueOf(const irr::c8* name)
	{
		IPMVariable* v = Control.Variables.findVariable(name);
		if (!v)
			return "none";
		return std::string(v->isString() ? "s:" : v->isInt() ? "i:" : "f:") + v->getValueAsString();
	}

	irr::IrrlichtDevice* Device = 0;
	irr::scene::ISceneManager* Manager = 0;
	CWrenfoldServices* Services = 0;
	CFakeControlInterface Control;
	//! On the stack: actions grab and drop it, its count never reaches 0.
	CFakeSoundEngine Sound;
	irr::scene::ISceneNode* NodeA = 0;
	irr::scene::ISceneNode* NodeB = 0;
};

} // namespace test
} // namespace prismora

#endif
