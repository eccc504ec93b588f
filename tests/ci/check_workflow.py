"""Checks the CI workflow against the README and against what may run in it.

- the job that runs on every push runs exactly the README's Quick start
  commands, in order, as root in a debian:12 container, after the one step
  that gets git into that bare container before the checkout;
- it uploads the Windows check bundle, which a Windows job that needs it
  downloads and runs with no other command (no compiler there);
- every run step calls one of the project's own scripts, except those two
  and the one that attaches the release to a release;
- the release comes from version tags only, waits for both jobs, attests
  the files it publishes and publishes the tested build's build/release/*;
- every action is one of GitHub's own that the workflow uses, pinned to a
  full commit SHA with its version in a comment;
- permissions: contents: read by default, and only the release job asks
  for more, exactly what publishing and attesting need;
- no key that could change what runs unseen: no defaults, no environment
  but the release's, no step conditions, shells or continue-on-error.

Run by check_workflow.sh with Debian's /usr/bin/python3 and its yaml module.
usage: check_workflow.py README WORKFLOW
"""

import re
import sys

import yaml

# The one command that is not the project's own on the push job: a bare
# debian:12 has no git, and actions/checkout needs it to make a real clone.
CONTAINER_SETUP = ("apt-get update -qq && apt-get install -y -qq "
                   "--no-install-recommends git ca-certificates")
# The Windows job's one command, run in the downloaded bundle's folder.
WINDOWS_RUNNER = ".\\korvane-check.exe"
BUNDLE = "build/windows/check-bundle"
# The actions the workflow may use, each pinned by SHA.
ALLOWED_ACTIONS = ["actions/checkout", "actions/upload-artifact",
                   "actions/download-artifact", "actions/attest"]
# The release job's permissions: the release itself, and the attestation's
# signing certificate, attestation and artifact storage record.
RELEASE_PERMISSIONS = {"artifact-metadata": "write", "attestations": "write",
                       "contents": "write", "id-token": "write"}
TOP_KEYS = {"name", "on", "permissions", "jobs"}
JOB_KEYS = {"if", "runs-on", "container", "needs", "permissions", "env",
            "steps", "timeout-minutes"}
STEP_KEYS = {"name", "run", "uses", "with", "working-directory"}


class Workflow:
    """The parsed workflow, with the comment after each step's uses."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as stream:
            self.text = stream.read()
        self.data = yaml.safe_load(self.text)
        if not isinstance(self.data, dict):
            raise ValueError("it is not a mapping of keys")
        self.jobs = self.data.get("jobs") or {}
        if not isinstance(self.jobs, dict):
            raise ValueError("its 'jobs:' is not a mapping of jobs")
        for job, body in self.jobs.items():
            if not isinstance(body, dict) or not isinstance(body.get("steps", []), list):
                raise ValueError(f"job '{job}' is not a mapping with a list of steps")
        self.comments = uses_comments(self.text)

    def steps(self, job):
        """The job's steps as (number from 1, step mapping)."""
        steps = self.jobs[job].get("steps") or []
        return [(number, step if isinstance(step, dict) else {})
                for number, step in enumerate(steps, start=1)]

    def field(self, job, key):
        return text(self.jobs[job].get(key))

    def needs(self, job, other):
        needed = self.jobs[job].get("needs") or []
        return other in ([needed] if isinstance(needed, str) else needed)

    def on_tags(self, job):
        return "refs/tags/v" in self.field(job, "if")

    def with_of(self, job, number, key):
        """A key of a step's with, or its working-directory."""
        step = dict(self.steps(job))[number]
        if key == "working-directory":
            return text(step.get(key))
        return text((step.get("with") or {}).get(key))

    def transfers(self, kind, job):
        """(step, name, path) of the job's artifact uploads or downloads."""
        prefix = "actions/" + kind + "-artifact@"
        return [(number, self.with_of(job, number, "name"),
                 self.with_of(job, number, "path").rstrip("/"))
                for number, step in self.steps(job)
                if text(step.get("uses")).startswith(prefix)]

    def uploaded_as(self, job, path):
        """The name of the artifact that the job uploads from path."""
        for _, name, source in self.transfers("upload", job):
            if source == path:
                return name
        return ""

    def downloads_to(self, job, name, path):
        return any(n == name and p == path
                   for _, n, p in self.transfers("download", job))

    def first_step(self, kind, job, start):
        """The first step whose run or uses begins with start, else 0."""
        for number, step in self.steps(job):
            if text(step.get(kind)).startswith(start):
                return number
        return 0


def text(value):
    """A value as the workflow spells it: true and false as YAML writes them."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def uses_comments(source):
    """The comment after each step's uses value, by (job, step number)."""
    comments = {}
    lines = source.splitlines()
    root = yaml.compose(source)
    jobs = mapping_value(root, "jobs")
    if jobs is None or not isinstance(jobs, yaml.MappingNode):
        return comments
    for job_key, job in jobs.value:
        steps = mapping_value(job, "steps")
        if not isinstance(steps, yaml.SequenceNode):
            continue
        for number, step in enumerate(steps.value, start=1):
            uses = mapping_value(step, "uses")
            if uses is None:
                continue
            rest = lines[uses.end_mark.line][uses.end_mark.column:]
            found = re.match(r"\s+#\s*(.*)$", rest)
            comments[(job_key.value, number)] = found.group(1).strip() if found else ""
    return comments


def mapping_value(node, key):
    if not isinstance(node, yaml.MappingNode):
        return None
    for key_node, value_node in node.value:
        if key_node.value == key:
            return value_node
    return None


def quick_start_commands(readme):
    """The commands of the README's Quick start block, comments and blanks dropped."""
    commands, inside, fence = [], False, False
    with open(readme, encoding="utf-8") as stream:
        for line in stream.read().splitlines():
            if line.startswith("## "):
                inside = line == "## Quick start"
                continue
            if inside and line.startswith("```"):
                if fence:
                    break
                fence = True
                continue
            if inside and fence:
                command = re.sub(r"[ \t]*#.*", "", line).lstrip(" \t")
                if command:
                    commands.append(command)
    return commands


class Checker:
    def __init__(self, workflow_path, workflow, quick_start):
        self.path = workflow_path
        self.w = workflow
        self.quick_start = quick_start
        self.failures = 0

    def fail(self, message):
        print(f"{self.path}: {message}", file=sys.stderr)
        self.failures += 1

    def run_all(self):
        self.check_triggers_and_keys()
        self.check_push_job()
        self.check_container_setup()
        windows = self.check_windows_job()
        self.check_steps(windows)
        release = self.check_release(windows)
        self.check_environment(release)
        self.check_permissions(release)
        return windows

    def check_triggers_and_keys(self):
        # YAML 1.1 reads the key `on` as true.
        data = self.w.data
        triggers = data.get("on", data.get(True))
        if not (triggers == "push" or (isinstance(triggers, (dict, list)) and "push" in triggers)):
            self.fail("does not run on push")
        for key in data:
            name = "on" if key is True else text(key)
            if name not in TOP_KEYS:
                self.fail(f"has '{name}:', which this check does not allow: it could change every job")
        for job, body in self.w.jobs.items():
            for key in body:
                if text(key) not in JOB_KEYS:
                    self.fail(f"job '{job}' has '{text(key)}:', which this check does not allow")
            for number, step in self.w.steps(job):
                for key in step:
                    if text(key) not in STEP_KEYS:
                        self.fail(f"job '{job}' has '{text(key)}:' in its step {number}, "
                                  "which this check does not allow")

    def check_push_job(self):
        job = "quick-start"
        if job not in self.w.jobs:
            self.fail(f"has no job '{job}'")
            return
        if self.w.field(job, "if"):
            self.fail(f"job '{job}' has a condition, so it does not run on every push")
        runs_on = self.w.field(job, "runs-on")
        if runs_on != "ubuntu-latest":
            self.fail(f"job '{job}' runs on '{runs_on}', not on the current Ubuntu runner (ubuntu-latest)")
        container = self.w.field(job, "container")
        if container != "debian:12":
            self.fail(f"job '{job}' runs in '{container}', not in the README's Debian 12 "
                      "(container: debian:12)")
        runs = [text(step["run"]) for number, step in self.w.steps(job)
                if "run" in step and not (number == 1 and text(step["run"]) == CONTAINER_SETUP)]
        if runs != self.quick_start:
            self.fail(f"job '{job}' runs, in this order:")
            for command in runs:
                print(f"  {command}", file=sys.stderr)
            print("  but the README's Quick start is:", file=sys.stderr)
            for command in self.quick_start:
                print(f"  {command}", file=sys.stderr)
        bundle_steps = [n for n, _, path in self.w.transfers("upload", job) if path == BUNDLE]
        if not bundle_steps:
            self.fail(f"job '{job}' does not upload {BUNDLE}")
        elif self.w.with_of(job, bundle_steps[0], "include-hidden-files") != "true":
            self.fail(f"job '{job}' uploads {BUNDLE} without its hidden files "
                      "(include-hidden-files: true), which keep a folder of it")
        if not self.w.uploaded_as(job, "build/release"):
            self.fail(f"job '{job}' does not upload build/release")

    def check_container_setup(self):
        # The container's setup step: first in a debian:12 job, just before its checkout.
        for job in self.w.jobs:
            for number, step in self.w.steps(job):
                if text(step.get("run")) != CONTAINER_SETUP:
                    continue
                if self.w.field(job, "container") != "debian:12":
                    self.fail(f"job '{job}' runs '{CONTAINER_SETUP}' outside a debian:12 container")
                elif number != 1 or self.w.first_step("uses", job, "actions/checkout@") != 2:
                    self.fail(f"job '{job}' runs '{CONTAINER_SETUP}' as its step {number}, "
                              "not first and right before its checkout")

    def check_windows_job(self):
        # The Windows job: the bundle the push job uploads, run as it is.
        windows = [job for job in self.w.jobs if self.w.field(job, "runs-on") == "windows-latest"]
        if len(windows) != 1:
            self.fail(f"has {len(windows)} jobs on windows-latest, not one that runs the Windows checks")
            return ""
        job = windows[0]
        if self.w.field(job, "if"):
            self.fail(f"job '{job}' has a condition, so it does not run on every push")
        if not self.w.needs(job, "quick-start"):
            self.fail(f"job '{job}' does not need quick-start, whose bundle it checks")
        name = self.w.uploaded_as("quick-start", BUNDLE) if "quick-start" in self.w.jobs else ""
        runner_step = self.w.first_step("run", job, WINDOWS_RUNNER)
        others = [text(step["run"]) for _, step in self.w.steps(job)
                  if "run" in step and text(step["run"]) != WINDOWS_RUNNER]
        if others:
            self.fail(f"job '{job}' runs '{';'.join(others)}': it only runs the checks of the bundle, "
                      "built elsewhere")
        if not runner_step:
            self.fail(f"job '{job}' does not run {WINDOWS_RUNNER}")
        else:
            folder = self.w.with_of(job, runner_step, "working-directory")
            if not folder or not self.w.downloads_to(job, name, folder.rstrip("/")):
                self.fail(f"job '{job}' does not run {WINDOWS_RUNNER} in the folder it downloads "
                          f"the bundle '{name}' to")
        return job

    def check_steps(self, windows):
        for job in self.w.jobs:
            for number, step in self.w.steps(job):
                if "run" in step:
                    self.check_run(job, text(step["run"]), windows)
                if "uses" in step:
                    self.check_uses(job, text(step["uses"]), self.w.comments.get((job, number), ""))

    def check_run(self, job, command, windows):
        if "\n" in command:
            self.fail(f"job '{job}' has a multi-line run step, which this check cannot read: "
                      "one command a step")
            return
        if command.startswith("gh release ") and not self.w.on_tags(job):
            self.fail(f"job '{job}' runs '{command}' without a condition on version tags (refs/tags/v)")
        own = (re.fullmatch(r"bash scripts/[A-Za-z0-9_-]+\.sh", command)
               or command.startswith("gh release create ")
               or command == CONTAINER_SETUP
               or (command == WINDOWS_RUNNER and job == windows))
        if not own:
            self.fail(f"job '{job}' runs '{command}', which is not one of the project's own scripts")

    def check_uses(self, job, uses, comment):
        action, _, ref = uses.partition("@")
        if action not in ALLOWED_ACTIONS:
            self.fail(f"job '{job}' uses '{uses}', which is none of the actions it may use "
                      f"({' '.join(ALLOWED_ACTIONS)})")
        if not re.fullmatch(r"[0-9a-f]{40}", ref):
            self.fail(f"job '{job}' uses '{uses}', not pinned to a full commit SHA")
        if not re.fullmatch(r"v[0-9]+(\.[0-9]+)*", comment):
            self.fail(f"job '{job}' uses '{uses}' without its version in a comment (# v1.2.3)")

    def release_job(self):
        for job in self.w.jobs:
            for _, step in self.w.steps(job):
                if re.match(r"gh release create .* build/release/\*( |$)", text(step.get("run"))):
                    return job
        return ""

    def check_release(self, windows):
        # The release: from version tags, after both jobs, attested, the tested files.
        release = self.release_job()
        if not release:
            self.fail("no job attaches build/release/* to a release")
            return ""
        for job in ["quick-start", windows]:
            if job and not self.w.needs(release, job):
                self.fail(f"job '{release}' does not wait for job '{job}' (needs)")
        pushed = "quick-start" in self.w.jobs
        uploaded = self.w.uploaded_as("quick-start", "build/release") if pushed else ""
        if not self.w.downloads_to(release, uploaded, "build/release"):
            self.fail(f"job '{release}' does not download the build/release that job 'quick-start' uploads")
        others = [text(step["run"]) for _, step in self.w.steps(release)
                  if "run" in step and not text(step["run"]).startswith("gh release create ")]
        if others:
            self.fail(f"job '{release}' runs '{';'.join(others)}': it only publishes the tested build")
        attest = self.w.first_step("uses", release, "actions/attest@")
        publish = self.w.first_step("run", release, "gh release create ")
        attested = self.w.uploaded_as("quick-start", "build/attest") if pushed else ""
        if not attest or attest > publish:
            self.fail(f"job '{release}' does not attest its files before it publishes them (actions/attest)")
        elif self.w.with_of(release, attest, "subject-checksums") != "build/attest/SHA256SUMS":
            checksums = self.w.with_of(release, attest, "subject-checksums")
            self.fail(f"job '{release}' attests '{checksums}', not the zip and its files "
                      "(subject-checksums: build/attest/SHA256SUMS)")
        elif not self.w.downloads_to(release, attested, "build/attest"):
            self.fail(f"job '{release}' does not download the build/attest that job 'quick-start' uploads")
        return release

    def check_environment(self, release):
        for job, body in self.w.jobs.items():
            if "env" in body and job != release:
                self.fail(f"job '{job}' sets environment variables, which could change what its commands do")

    def check_permissions(self, release):
        # Permissions: read by default, and only the release asks for more.
        default = self.w.data.get("permissions")
        if default != {"contents": "read"}:
            self.fail(f"the default permissions are '{permissions_text(default)}', not just 'contents: read'")
        for job, body in self.w.jobs.items():
            granted = body.get("permissions")
            if job == release:
                if granted != RELEASE_PERMISSIONS:
                    self.fail(f"job '{job}' asks for '{permissions_text(granted)}', not exactly "
                              f"'{permissions_text(RELEASE_PERMISSIONS)}'")
            elif granted:
                self.fail(f"job '{job}' asks for '{permissions_text(granted)}', more than the default it needs")


def permissions_text(permissions):
    if isinstance(permissions, dict):
        return " ".join(f"{scope}: {text(value)}" for scope, value in sorted(permissions.items()))
    return text(permissions)


def main(argv):
    if len(argv) != 3:
        print("usage: check_workflow.sh README WORKFLOW", file=sys.stderr)
        return 2
    readme, workflow_path = argv[1], argv[2]
    try:
        quick_start = quick_start_commands(readme)
    except OSError as error:
        print(f"cannot read {readme}: {error.strerror}", file=sys.stderr)
        return 1
    if not quick_start:
        print(f"{readme}: no commands in its Quick start block", file=sys.stderr)
        return 1
    try:
        workflow = Workflow(workflow_path)
    except OSError as error:
        print(f"cannot read {workflow_path}: {error.strerror}", file=sys.stderr)
        return 1
    except (yaml.YAMLError, ValueError) as error:
        print(f"{workflow_path}: not a workflow this check can read: {error}", file=sys.stderr)
        return 1
    checker = Checker(workflow_path, workflow, quick_start)
    windows = checker.run_all()
    if checker.failures:
        return 1
    print(f"every push runs the README's Quick start on debian:12 and the Windows checks on {windows}; "
          "a version tag attests and releases build/release/*; every action is pinned")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
