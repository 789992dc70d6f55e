#pragma once
#include <string>

// The topic tree of one PC: <prefix>/<node>/status, and for each box
// <prefix>/<node>/COM<n>/<leaf> (state, status, drift, result; the commands
// set, set/<key>, reset, pattern, identify, load, check).
class Topics {
public:
    Topics(std::string prefix, std::string node) : prefix_(std::move(prefix)), node_(std::move(node)) {}

    const std::string& Node() const { return node_; }
    std::string NodeStatus() const { return prefix_ + "/" + node_ + "/status"; }
    std::string Box(int com, const std::string& leaf) const;
    // The filter of one leaf of every box.
    std::string BoxFilter(const std::string& leaf) const { return prefix_ + "/" + node_ + "/+/" + leaf; }

    // A command topic: its port and the part after the port ("set",
    // "set/h_bezel", "reset" ...). False for a topic outside this node's boxes.
    bool ParseBoxTopic(const std::string& topic, int& com, std::string& command) const;

private:
    std::string prefix_;
    std::string node_;
};
