#ifndef PRISMORA_TEST_TRIGGER_TEST_SUPPORT_H
#define PRISMORA_TEST_TRIGGER_TEST_SUPPORT_H

#include "TestSupport.h"
#include "../actions/ActionTestSupport.h"

#include "actions/CPMActionHandler.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/IVexelSerializationSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <vector>

namespace prismora
{
namespace test
{

//! A timer whose real time the test sets; the triggers read real time through the scene's timer.
class CFakeTimer : public irr::ITimer
{
public:
	irr::u32 getRealTime() const override { return Real; }
	RealTimeDate getRealTimeAndDate() const override { return RealTimeDate(); }
	irr::u32 getTime() const override { return Virtual; }
	void setTime(irr::u32 time) override { Virtual = time; }
	void stop() override {}
	void start() override {}
	void setSpeed(irr::f32 speed = 1.0f) override {}
	irr::f32 getSpeed() const override { return 1.0f; }
	bool isStopped() const override { return true; }
	void tick() override {}

	irr::u32 Real = 0;
	irr::u32 Virtual = 0;
};

//! A null device whose scene has a camera at (0, 0, -50) looking at the origin, a fake real-time clock,
//! and a log of the test actions run.
class CTriggerFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
		Extension = CSceneManagerExtension::get(Manager);
		Timer = new CFakeTimer();
		Timer->Real = 100000;
		Extension->setTimer(Timer);
		Device->getTimer()->stop();
		Camera = Manager->addCameraSceneNode(0, irr::core::vector3df(0, 0, -50), irr::core::vector3df(0, 0, 0));
		// The camera computes its view in its first frame.
		Extension->drawScene();
	}
	void TearDown() override
	{
		Timer->drop();
		Device->drop();
	}

	//! One frame at a real time (and a virtual time for the device timer, when given).
	void frame(irr::u32 realMs, irr::u32 virtualMs = 0)
	{
		Timer->Real = realMs;
		if (virtualMs)
			Device->getTimer()->setTime(virtualMs);
		Extension->drawScene();
	}

	//! A list of one logging test action with this value; one reference for the caller.
	CPMActionHandler* makeList(irr::s32 value)
	{
		CPMActionHandler* list = new CPMActionHandler(0, 0);
		IPMAction* action = new CTestValueAction(value, &Log);
		list->addAction(action);
		action->drop();
		return list;
	}

	//! A mesh node (not dropped for the caller: the parent holds it) with a cube of this size.
	CVexelMeshSceneNode* addCube(const irr::core::vector3df& size, const irr::core::vector3df& position, irr::s32 id = -1)
	{
		irr::scene::IMesh* mesh = Manager->getGeometryCreator()->createCubeMesh(size);
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, id, position);
		mesh->drop();
		node->drop();
		node->updateAbsolutePosition();
		return node;
	}

	//! The values of the runs logged so far, in order.
	std::vector<irr::s32> runValues() const
	{
		std::vector<irr::s32> values;
		for (const SActionRun& run : Log)
			values.push_back(run.Value);
		return values;
	}

	void setEditorMode(bool editor) { Manager->getParameters()->setAttribute("IRR_Editor", editor); }

	static irr::SEvent mouseEvent(irr::EMOUSE_INPUT_EVENT kind, irr::s32 x = 400, irr::s32 y = 300)
	{
		irr::SEvent event;
		event.EventType = irr::EET_MOUSE_INPUT_EVENT;
		event.MouseInput.Event = kind;
		event.MouseInput.X = x;
		event.MouseInput.Y = y;
		// Garbage, as the device leaves it in events that are not wheel events.
		event.MouseInput.Wheel = 5e20f;
		event.MouseInput.Shift = false;
		event.MouseInput.Control = false;
		event.MouseInput.ButtonStates = 0;
		return event;
	}

	static irr::SEvent keyEvent(irr::EKEY_CODE key, bool down)
	{
		irr::SEvent event;
		event.EventType = irr::EET_KEY_INPUT_EVENT;
		event.KeyInput.Key = key;
		event.KeyInput.PressedDown = down;
		event.KeyInput.Char = 0;
		event.KeyInput.Shift = false;
		event.KeyInput.Control = false;
		return event;
	}

	//! The payload a behavior writes.
	static std::vector<irr::u8> payloadOf(const IVexelSerializationSupport& behavior)
	{
		return writeBytes([&](CVexelSerializer& writer) { behavior.writeData(&writer); });
	}

	//! Reads bytes as a payload; true when the reader ended exactly at the end.
	bool readPayload(const std::vector<irr::u8>& bytes, IVexelSerializationSupport& behavior)
	{
		irr::io::IReadFile* file = createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		behavior.readData(reader);
		const bool atEnd = reader->getPosition() == reader->getFileSize();
		reader->drop();
		return atEnd;
	}

	irr::io::IAttributes* createAttributes() { return Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver()); }

	irr::IrrlichtDevice* Device = 0;
	irr::scene::ISceneManager* Manager = 0;
	CSceneManagerExtension* Extension = 0;
	CFakeTimer* Timer = 0;
	irr::scene::ICameraSceneNode* Camera = 0;
	std::vector<SActionRun> Log;
};

} // namespace test
} // namespace prismora

#endif
