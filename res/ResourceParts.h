#pragma once
// Each part of the resource script adds its resources.
#include "platform/Resources.h"

void AddShellResources(platform::ResourceScript& script);    // res/Shell.rc.cpp
void AddHiScoreResources(platform::ResourceScript& script);  // res/HiScores.rc.cpp
void AddSpiderResources(platform::ResourceScript& script);   // res/Spider.rc.cpp
