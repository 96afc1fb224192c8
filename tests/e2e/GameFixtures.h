// Game-play fixtures of prismora-e2e-fixture: part of make_fixture.cpp, which includes this file at the end of
// its unnamed namespace, after the helpers used here (and the headers, which it includes for this file too).
//   third-person OUTPUT   see make_fixture.cpp
//   shoot OUTPUT          see make_fixture.cpp
//   patrol OUTPUT         camera (0,160,-80) looking at (15,0,55) over a floor (top at y = 0) with a wall whose
//                         face is at z = 100; a keyboard-steered character (yellow box of edge 10, a collision
//                         response, a game actor in mode "This is the Player", tags "player", health 100) at
//                         the origin; a red box of edge 4 patrolling 12 units around (30,2,75) that attacks
//                         "player" actors within 60 units with a direct-hit shot of 25 damage; the
//                         character's hit and die lists show "Health $#Character.health$" in the counter
//                         overlay (10,10)-(250,70), which starts at "Health 100"
//   model-viewer OUTPUT   the red cube, the start camera 30 units before it orbiting it on a drag (model
//                         viewer, radius 30, no gliding)

void fillThirdPerson(scene::ISceneManager* manager)
{
	addColouredBox(manager, "Floor", core::vector3df(400, 10, 400), core::vector3df(0, -5, 0), 0xFF408040, true);
	addColouredBox(manager, "Wall", core::vector3df(400, 100, 10), core::vector3df(0, 50, 65), 0xFF804040, true);
	// Not part of the world: its collision response keeps it out of the world instead. The ellipsoid
	// (radius 12 high, 3 below the node) rests on the floor with the node at y = 15.
	CVexelMeshSceneNode* character = addColouredBox(manager, "Character", core::vector3df(10, 10, 10),
		core::vector3df(0, 15, 0), 0xFFFFFF00, false, 42);
	CVexelAnimatorKeyboardControlled* keyboard = new CVexelAnimatorKeyboardControlled(manager, 0);
	keyboard->setDisableWithoutActiveCamera(true);
	character->addAnimator(keyboard);
	keyboard->drop();
	CVexelAnimatorCollisionResponse* response = new CVexelAnimatorCollisionResponse(manager);
	character->addAnimator(response);
	response->drop();

	CVexelCameraSceneNode* camera = addCamera(manager, core::vector3df(0, 45, -60), core::vector3df(0, 20, 0));
	CVexelAnimator3rdPersonCamera* follower = new CVexelAnimator3rdPersonCamera(manager, 0);
	follower->setFollowNodeId(42);
	camera->addAnimator(follower);
	follower->drop();
}

//! F fires a direct-hit shot from the camera at an actor; its hit list shows its health in an overlay and
//! moves the camera back by the health left, so the trace tells how much each shot took.
void fillShoot(scene::ISceneManager* manager)
{
	CVexelCameraSceneNode* camera = addCamera(manager, core::vector3df(0, 0, -60), core::vector3df(0, 0, 0));
	camera->setID(7);
	CVexelMeshSceneNode* target = addColouredBox(manager, "Target", core::vector3df(10, 10, 10),
		core::vector3df(0, 0, 0), 0xFFFF4040, false, 50);
	CVexelAnimatorGameAI* actor = new CVexelAnimatorGameAI(manager);
	actor->setMode(CVexelAnimatorGameAI::EM_STAND_STILL);
	actor->setAttacksActorsWithTags("");
	CPMActionHandler* hit = new CPMActionHandler(0, 0);
	CPMActionSetOverlayText* show = new CPMActionSetOverlayText();
	show->Target = SPMTargetNodeReference(60, false);
	show->Text = "Health $#Target.health$";
	hit->addAction(show);
	show->drop();
	// At exactly 75 health the camera steps back to z = -90, at exactly 50 to z = -120.
	const struct
	{
		const char* Health;
		f32 CameraZ;
	} steps[] = { { "75", -90.0f }, { "50", -120.0f } };
	for (const auto& step : steps)
	{
		CPMActionIf* check = new CPMActionIf();
		check->VariableName = "#Target.health";
		check->Value = step.Health;
		CPMActionHandler* moved = new CPMActionHandler(0, 0);
		CPMActionChangeSceneNodePosition* back = new CPMActionChangeSceneNodePosition();
		back->Target = SPMTargetNodeReference(7, false);
		back->Vector = core::vector3df(0, 0, step.CameraZ);
		moved->addAction(back);
		back->drop();
		check->setList(moved);
		moved->drop();
		hit->addAction(check);
		check->drop();
	}
	actor->setList(CVexelAnimatorGameAI::EL_HIT, hit);
	hit->drop();
	target->addAnimator(actor);
	actor->drop();

	CVexel2DOverlayNode* overlay = new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, 60,
		core::vector3df(0, 0, 0), 0, 0);
	overlay->setName("Health");
	overlay->setPixelRect(10, 10, 200, 40);
	overlay->setDrawText(true);
	overlay->setText("Health 100");
	overlay->drop();

	// The trigger rides on the camera, which is no actor: the shot falls back to the active camera's line.
	CVexelAnimatorOnKeyPress* key = new CVexelAnimatorOnKeyPress(manager);
	key->setKeyCode(KEY_KEY_F);
	key->setOnlyIfCameraActive(false);
	CPMActionHandler* fire = new CPMActionHandler(0, 0);
	CPMActionShoot* shoot = new CPMActionShoot();
	shoot->Damage = 25;
	fire->addAction(shoot);
	shoot->drop();
	key->setAction(fire);
	fire->drop();
	camera->addAnimator(key);
	key->drop();
}

//! The actor's damage list: show the character's health in the counter overlay.
CPMActionHandler* showHealthList()
{
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	addShowText(list, COUNTER_OVERLAY_ID, "Health $#Character.health$");
	return list;
}

void fillPatrol(scene::ISceneManager* manager)
{
	addCamera(manager, core::vector3df(0, 160, -80), core::vector3df(15, 0, 55));
	addColouredBox(manager, "Floor", core::vector3df(400, 10, 400), core::vector3df(0, -5, 0), 0xFF408040, true);
	addColouredBox(manager, "Wall", core::vector3df(400, 100, 10), core::vector3df(0, 50, 105), 0xFF804040, true);
	// As in the third-person fixture: the response's ellipsoid rests on the floor with the node at y = 15
	// and stops 6 units before a wall, here at z = 94.
	CVexelMeshSceneNode* character = addColouredBox(manager, "Character", core::vector3df(10, 10, 10),
		core::vector3df(0, 15, 0), 0xFFFFFF00, false, 42);
	CVexelAnimatorKeyboardControlled* keyboard = new CVexelAnimatorKeyboardControlled(manager, 0);
	character->addAnimator(keyboard);
	keyboard->drop();
	CVexelAnimatorCollisionResponse* response = new CVexelAnimatorCollisionResponse(manager);
	character->addAnimator(response);
	response->drop();
	CVexelAnimatorGameAI* player = new CVexelAnimatorGameAI(manager);
	player->setMode(CVexelAnimatorGameAI::EM_PLAYER);
	player->setTags("player");
	for (CVexelAnimatorGameAI::E_LIST which : { CVexelAnimatorGameAI::EL_HIT, CVexelAnimatorGameAI::EL_DIE })
	{
		CPMActionHandler* list = showHealthList();
		player->setList(which, list);
		list->drop();
	}
	character->addAnimator(player);
	player->drop();

	// Patrol points lie within 12 units of home on x and z, the closest at least 66 units from the
	// character's start (out of range) and all within 54 units of where the wall stops it (in range).
	CVexelMeshSceneNode* enemy = addColouredBox(manager, "Enemy", core::vector3df(4, 4, 4), core::vector3df(30, 2, 75),
		0xFFFF4040, false, 43);
	CVexelAnimatorGameAI* actor = new CVexelAnimatorGameAI(manager);
	actor->setMode(CVexelAnimatorGameAI::EM_PATROL);
	actor->setTags("enemy");
	actor->setAttacksActorsWithTags("player");
	actor->setMovementSpeed(20);
	actor->setPatrolRadius(24);
	actor->setActivationRadius(60);
	CPMActionHandler* attack = new CPMActionHandler(0, 0);
	CPMActionShoot* shoot = new CPMActionShoot();
	shoot->Damage = 25;
	shoot->WeaponRange = 100;
	attack->addAction(shoot);
	shoot->drop();
	actor->setList(CVexelAnimatorGameAI::EL_ATTACK, attack);
	attack->drop();
	enemy->addAnimator(actor);
	actor->drop();

	addCounterOverlay(manager, "Health 100");
}

void fillModelViewer(scene::ISceneManager* manager)
{
	fillCube(manager);
	scene::ISceneNode* camera = manager->getSceneNodeFromName("Start camera");
	CVexelAnimatorCameraModelViewer* viewer = new CVexelAnimatorCameraModelViewer(manager, 0);
	viewer->setRadius(30);
	viewer->setSlideAfterMovementEnd(false);
	camera->addAnimator(viewer);
	viewer->drop();
}

bool writeGameFixture(IrrlichtDevice* device, const std::string& kind, const std::string& target)
{
	if (kind == "patrol")
		return writeScene(device, target, "Patrol Fixture", 0xFF336699, fillPatrol);
	if (kind == "model-viewer")
		return writeScene(device, target, "Model Viewer Fixture", 0xFF336699, fillModelViewer);
	return false;
}
