#include "player/CPlayer.h"

#include <clocale>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
	// Window captions with non-ASCII text are only set under the user's (UTF-8) character set. Only that:
	// Irrlicht's attributes write floats with printf and read them back with a '.'-only parser, so a
	// locale's decimal comma would turn 2.5 into 2, and messages and numbers would change per machine.
	setlocale(LC_CTYPE, "");
	// A log or trace FIFO whose reader goes away must end that file, not the game.
	signal(SIGPIPE, SIG_IGN);
	std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
	prismora::SPlayerOptions options;
	if (!options.parse(arguments, prismora::CPlayer::carriesOwnDocument()))
	{
		fprintf(stderr, "prismora-player: %s\n%s", options.Error.c_str(), prismora::SPlayerOptions::getUsage());
		return 2;
	}
	if (options.Help)
	{
		fputs(prismora::SPlayerOptions::getUsage(), stdout);
		return 0;
	}
	if (options.Version)
	{
		puts("prismora-player " PRISMORA_VERSION);
		return 0;
	}
	prismora::CPlayer* player = new prismora::CPlayer(options);
	player->run();
	const int code = player->getExitCode();
	delete player;
	return code;
}
