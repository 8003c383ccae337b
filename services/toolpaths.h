#pragma once

#include <QString>

// Paths of the outside programs. Each is empty when the tool is missing; the
// caller turns that into a message naming the tool.

// The downloader: an executable "youtubedl" in the program folder, else the
// copy the downloader updater installed (setting "LastYoutubeDL", when that
// file exists and is executable), else "yt-dlp" on PATH.
QString getYoutubedlPath();

// The installed ffmpeg, ffprobe and aria2c (found on PATH).
QString getFFmpegPath();
QString getFFprobePath();
QString getAria2cPath();

// you-get runs only from an executable "youget" in the program folder.
QString getYougetPath();
