#!/usr/bin/python3
# Prints the accessible objects of the running application named argv[1], one a line, depth first:
#   role|name|state,state,...|action,action,...|x,y,width,height (on the screen)
# or, with a third argument "press:NAME", only does the first action of the object named NAME
# (the application may be gone afterwards), or, with "listen", prints "listening" and then each
# focus change of the application's objects as it arrives, as a screen reader learns of them:
#   role|name|1 (focused) or 0 (no longer)
# on standard error, unbuffered, until ended.
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

WATCHED = ("focused", "focusable", "showing", "checked")


def role_of(node):
    # Roles compared by the enumeration's value, named as the tests know them: at-spi2-core 2.56
    # renamed the push button role, its name and its enumeration member alike, "button"; the
    # value stayed.
    role = node.get_role()
    if role == getattr(Atspi.Role, "PUSH_BUTTON", getattr(Atspi.Role, "BUTTON", None)):
        return "push button"
    return Atspi.role_get_name(role)


def line(node):
    states = node.get_state_set()
    names = [n for n in WATCHED if states.contains(getattr(Atspi.StateType, n.upper()))]
    actions = []
    if node.get_action_iface() is not None:
        actions = [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]
    extents = ""
    if node.get_component_iface() is not None:
        box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
        extents = f"{box.x},{box.y},{box.width},{box.height}"
    return f"{role_of(node)}|{node.get_name()}|{','.join(names)}|{','.join(actions)}|{extents}"


def walk(node, visit):
    visit(node)
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, visit)


def listen(application):
    def on_focus(event):
        try:
            if event.source.get_application().get_name() != application:
                return
            role, name = role_of(event.source), event.source.get_name()
        except Exception:  # the object has gone meanwhile
            return
        print(f"{role}|{name}|{event.detail1}", file=sys.stderr, flush=True)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    print("listening", file=sys.stderr, flush=True)
    Atspi.event_main()


def main():
    if len(sys.argv) > 2 and sys.argv[2] == "listen":
        listen(sys.argv[1])
        return
    desktop = Atspi.get_desktop(0)
    apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    for app in apps:
        if app is None or app.get_name() != sys.argv[1]:
            continue
        if len(sys.argv) > 2 and sys.argv[2].startswith("press:"):
            wanted = sys.argv[2][len("press:"):]
            found = []
            walk(app, lambda n: found.append(n) if n.get_name() == wanted else None)
            for node in found[:1]:
                Atspi.Action.do_action(node, 0)
            return
        walk(app, lambda n: print(line(n)))


if __name__ == "__main__":
    import warnings

    warnings.simplefilter("ignore")
    main()
