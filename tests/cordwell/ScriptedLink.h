#pragma once

#include <cordwell/Error.h>
#include <cordwell/PlayerLink.h>

#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

// A player link that answers from a script and writes down every message it carries, as "send 0 105",
// "post 40047", "launch /usr/bin/mpv" ("retry /usr/bin/mpv" when a failed start is no reason to wait),
// "add /music/a.mp3", "close", "hide", "show".
class ScriptedLink : public cordwell::PlayerLink {
public:
    bool present = true; // a player answers
    bool answers = true; // false: the player counts as not answering, and queries read 0
    bool launchStartsPlayer = true;
    bool launchFails = false; // the program cannot be started
    QString program = QStringLiteral("/usr/bin/mpv");
    bool postResult = true;
    bool closeResult = true;
    bool addResult = true;
    // (code, wParam) -> reply; a player empties its playlist when asked, and then holds the one file it is
    // given: the playlist's length follows
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> replies{{{101, 0}, 1}};
    std::vector<std::string> wire;
    int launches = 0;
    int looks = 0; // calls of exists(): against mpv each is a connect attempt

    void reply(std::int32_t code, std::int32_t wParam, std::int32_t value) { replies[{code, wParam}] = value; }

    QString programPath() override { return program; }
    bool exists() override
    {
        ++looks;
        return present;
    }
    void launch(const QString& path, bool retry) override
    {
        record((retry ? "retry " : "launch ") + path.toStdString());
        ++launches;
        if (launchFails)
            throw cordwell::Error(cordwell::Error::FileNotFound, QStringLiteral("test"), QStringLiteral("not found"));
        present = launchStartsPlayer;
    }
    std::int32_t send(std::int32_t wParam, std::int32_t code) override
    {
        record("send " + std::to_string(wParam) + " " + std::to_string(code));
        const auto found = replies.find({code, wParam});
        const std::int32_t answer = present && answers && found != replies.end() ? found->second : 0;
        if (code == 101 && answer != 0)
            replies[{124, 0}] = 0;
        return answer;
    }
    bool post(std::int32_t commandId) override
    {
        record("post " + std::to_string(commandId));
        return present && postResult;
    }
    bool close() override
    {
        record("close");
        return present && closeResult;
    }
    bool addFile(const QString& path) override
    {
        record("add " + path.toStdString());
        if (!present || !addResult)
            return false;
        replies[{124, 0}] = 1;
        return true;
    }
    void hide() override { record("hide"); }
    void show() override { record("show"); }
    bool answering() const override { return answers; }

private:
    void record(std::string message) { wire.push_back(std::move(message)); }
};
