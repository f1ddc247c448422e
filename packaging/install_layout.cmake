# Where an installation puts the programs and the sample issue, relative to
# its prefix, as Debian lays out a game: the two DOS programs in games/ (man
# section 6), the tool vorel-issue in bin/ (section 1), the sample issue in
# share/games/vorel-digest. Included at the top, before the programs: the
# reader finds the installed sample from its own folder
# (VOREL_INSTALLED_SAMPLE_DIR, relative, so that any prefix works).
include(GNUInstallDirs)
set(VOREL_PACKAGE vorel-digest)
set(VOREL_GAMES_DIR games CACHE STRING "Where the reader and the intro are installed, relative to the prefix")
set(VOREL_SAMPLE_DIR ${CMAKE_INSTALL_DATADIR}/games/${VOREL_PACKAGE})
if(IS_ABSOLUTE "${VOREL_GAMES_DIR}" OR IS_ABSOLUTE "${VOREL_SAMPLE_DIR}")
  message(FATAL_ERROR "VOREL_GAMES_DIR and CMAKE_INSTALL_DATADIR must be relative to the prefix")
endif()
file(RELATIVE_PATH VOREL_INSTALLED_SAMPLE_DIR "/prefix/${VOREL_GAMES_DIR}" "/prefix/${VOREL_SAMPLE_DIR}")
file(RELATIVE_PATH VOREL_INSTALLED_READER_DIR "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${VOREL_GAMES_DIR}")
