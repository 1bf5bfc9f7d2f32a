"""Stepping lets other Python threads run, a call beside a step waits for it,
and Ctrl+C stops between steps."""

import os
import signal
import threading
import time

import pytest

import zymora
from conftest import EKOSYSTEM


def test_another_thread_runs_while_a_world_steps(checked):
    w = zymora.open(EKOSYSTEM, seed=1)
    checked(w)
    ticks = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.001)

    t = threading.Thread(target=count)
    t.start()
    try:
        start = time.monotonic()
        steps = 0
        while time.monotonic() - start < 0.5:
            steps += w.step(50)
        end = time.monotonic()
    finally:
        stop.set()
        t.join()
    assert len([x for x in ticks if start < x < end]) > 50
    assert w.cycle == steps


def test_a_call_beside_a_step_waits_for_the_step():
    w = zymora.open(EKOSYSTEM, seed=1)
    started = threading.Event()
    done = []

    def stepper():
        started.set()
        done.append(w.step(300))

    t = threading.Thread(target=stepper)
    t.start()
    started.wait()
    time.sleep(0.05)
    cycle = w.cycle  # queued behind the whole step(300)
    t.join()
    assert done == [300] and cycle == 300
    assert w.cycle == 300


def test_ctrl_c_stops_between_steps(checked):
    if threading.current_thread() is not threading.main_thread():
        pytest.skip("signals reach the main thread only")
    w = zymora.open(EKOSYSTEM, seed=1)
    checked(w)
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        w.step(10**9)
    timer.join()
    assert 0 < w.cycle < 10**9
    assert w.step(1) == 1


def test_worlds_on_several_threads(checked):
    worlds = [zymora.World(32, 32, seed=s) for s in range(4)]
    for w in worlds:
        w.add("Vornik", 3, 3, count=5)
        checked(w)
    threads = [threading.Thread(target=w.step, args=(100,)) for w in worlds]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert [w.cycle for w in worlds] == [100] * 4


def test_a_forked_child_makes_its_own_worlds_and_refuses_the_parents():
    parent = zymora.World(16, 16, seed=1)
    parent.add("Vornik", 2, 2)
    pid = os.fork()
    if pid == 0:
        status = 1
        try:
            try:
                parent.step(1)
            except RuntimeError as e:
                if "fork" in str(e):
                    child = zymora.World(16, 16, seed=1)
                    child.add("Vornik", 2, 2)
                    status = 0 if child.step(5) == 5 and child._check() == "" else 2
        finally:
            os._exit(status)
    _, status = os.waitpid(pid, 0)
    assert os.waitstatus_to_exitcode(status) == 0
    assert parent.step(5) == 5
