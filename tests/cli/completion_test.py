#!/usr/bin/env python3
"""The shell completion scripts against the help texts: every command and
option the help texts give completes, and the scripts offer nothing the
help texts do not give.

    completion_test.py RECIPLINE COMPLETIONS_FOLDER

Each shell is run for real: bash with the script sourced, COMP_WORDS and
COMP_CWORD set as bash sets them and the completion function called; fish
with complete -C; zsh's completion system in a pseudo-terminal
(zsh_complete.zsh). zsh and fish are skipped where they are not installed
(scripts/setup.sh native installs them); their scripts are read all the
same for the options each command's block offers, and their syntax is
checked by zsh -n and fish -n (cli_completion_zsh and _fish)."""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

recipline, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def fail(message):
    failures.append(message)


def run(*args):
    return subprocess.run([recipline, *args], capture_output=True, text=True, check=True).stdout


# An option token: -x or --name, not inside a word (UTF-8, xn--80ak).
TOKEN = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def options_of(text):
    # 'recipline parse --header' names another command's option.
    text = re.sub(r"'recipline [^']*'", "", text, flags=re.S)
    return set(TOKEN.findall(text))


overall = run("--help")
commands = re.findall(r"^  ([a-z]+)  ", overall.split("Commands:\n", 1)[1].split("\n\n", 1)[0], re.M)
if not commands:
    fail("no commands in the overall help")
common_sentence = re.search(r"Every command also takes (.*?)\.", overall, re.S)
common = set(TOKEN.findall(common_sentence.group(1))) if common_sentence else set()
if not common:
    fail("the overall help names no options that every command takes")
usage = overall.split("\n\n", 1)[0]
option_lines = "\n".join(line for line in overall.split("Options:\n", 1)[1].split("\n\n", 1)[0].split("\n")
                         if line.startswith("  -"))
program_options = options_of(usage) | {t for line in option_lines.split("\n") for t in TOKEN.findall(line.split("  ", 2)[1])}
helps = {c: run(c, "--help") for c in commands}
expected = {c: options_of(helps[c]) | common for c in commands}
# Every short option the help texts give is in the long one's line.

# --- bash, for real.
queries = []


def query(words):
    """The completions bash offers with the cursor at the end of the last word."""
    queries.append(words)
    return len(queries) - 1


def run_bash():
    script = ["source " + shlex.quote(os.path.join(folder, "recipline.bash"))]
    for words in queries:
        script.append("COMP_WORDS=(%s); COMP_CWORD=%d; COMPREPLY=(); _recipline 2>/dev/null; "
                      "printf '%%s\\n' \"${COMPREPLY[@]}\"; echo '<end>'"
                      % (" ".join(shlex.quote(w) for w in words), len(words) - 1))
    out = subprocess.run(["bash", "--norc", "--noprofile", "-c", "\n".join(script)], capture_output=True,
                         text=True, cwd=work).stdout
    answers = out.split("<end>\n")
    return [set(a.split("\n")) - {""} for a in answers[:len(queries)]]


work = tempfile.mkdtemp()
open(os.path.join(work, "some message.eml"), "w").close()
q_commands = query(["recipline", ""])
q_program = query(["recipline", "-"])
q_each = {c: query(["recipline", c, "-"]) for c in commands}
q_long = {c: query(["recipline", c, "--"]) for c in commands}
q_help = query(["recipline", "help", ""])
q_after_module = query(["recipline", "--module", "x.so", "parse", "--o"])
q_after_module_eq = query(["recipline", "--module", "=", "x.so", "format", "--s"])
q_output = query(["recipline", "parse", "--output", ""])
q_output_short = query(["recipline", "check", "-o", "j"])
q_output_eq = query(["recipline", "headers", "--output", "=", ""])
q_style = query(["recipline", "format", "-s", ""])
q_files = query(["recipline", "headers", "-m", "some"])
q_module_file = query(["recipline", "--module", "some"])
q_ended = query(["recipline", "parse", "--", "-"])
q_text_value = query(["recipline", "quote", "--sep", "-"])
answers = run_bash()

got_commands = answers[q_commands]
for c in commands + ["help"]:
    if c not in got_commands:
        fail("bash: the command %s does not complete" % c)
for c in got_commands - set(commands) - {"help"}:
    fail("bash: %s completes as a command, which the help does not give" % c)
for option in program_options:
    if option not in answers[q_program]:
        fail("bash: recipline %s does not complete" % option)
for option in answers[q_program] - program_options:
    fail("bash: recipline %s completes, which the overall help does not give" % option)
for c in commands:
    got = answers[q_each[c]]
    for option in sorted(expected[c] - got):
        fail("bash: recipline %s %s does not complete" % (c, option))
    for option in sorted(got - expected[c]):
        fail("bash: recipline %s %s completes, which its help does not give" % (c, option))
    if answers[q_long[c]] != {o for o in expected[c] if o.startswith("--")}:
        fail("bash: recipline %s -- completes %s" % (c, sorted(answers[q_long[c]])))
if answers[q_help] != set(commands):
    fail("bash: recipline help completes %s" % sorted(answers[q_help]))
if answers[q_after_module] != {"--output"}:
    fail("bash: after --module PATH, parse --o completes %s" % sorted(answers[q_after_module]))
if answers[q_after_module_eq] != {"--style", "--strict", "--strip-type"} & expected["format"]:
    fail("bash: after --module=PATH, format --s completes %s" % sorted(answers[q_after_module_eq]))
forms = {"table", "json", "csv", "tsv", "addresses"}
for name, q, want in (("parse --output", q_output, forms), ("check -o j", q_output_short, {"json"}),
                      ("headers --output=", q_output_eq, forms), ("format -s", q_style, {"1", "2", "3"})):
    if answers[q] != want:
        fail("bash: recipline %s completes %s" % (name, sorted(answers[q])))
# The values offered are those the help texts give.
for word in forms:
    for c in ("parse", "headers", "check"):
        if not re.search(r"\b%s\b" % word, helps[c]):
            fail("%s --output completes %s, which its help does not give" % (c, word))
if "1|2|3" not in helps["format"]:
    fail("format --style completes 1, 2 and 3, which its help does not give")
if answers[q_files] != {"some message.eml"}:
    fail("bash: headers completes the files %s" % sorted(answers[q_files]))
if answers[q_module_file] != {"some message.eml"}:
    fail("bash: --module completes the files %s" % sorted(answers[q_module_file]))
if answers[q_ended]:
    fail("bash: after --, parse completes %s" % sorted(answers[q_ended]))
if answers[q_text_value]:
    fail("bash: the value of quote --sep completes %s" % sorted(answers[q_text_value]))

# --- fish, for real where it is installed: complete -C over the same lines.
def run_fish(lines):
    script = ["source " + fish_quote(os.path.join(folder, "recipline.fish"))]
    for line in lines:
        script.append("complete -C %s; echo '<end>'" % fish_quote(line))
    out = subprocess.run(["fish", "--no-config", "-c", "\n".join(script)], capture_output=True, text=True,
                         cwd=work).stdout
    answers = out.split("<end>\n")
    return [{a.split("\t", 1)[0] for a in answer.split("\n")} - {""} for answer in answers[:len(lines)]]


def fish_quote(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


if shutil.which("fish"):
    lines = ["recipline ", "recipline -"] + ["recipline %s -" % c for c in commands] + [
        "recipline parse --output ", "recipline --module x.so format -s ", "recipline headers some",
        "recipline help "]
    got = run_fish(lines)
    if got[0] != set(commands) | {"help"}:
        fail("fish: the commands complete as %s" % sorted(got[0]))
    if got[1] != program_options:
        fail("fish: recipline - completes %s, the help gives %s" % (sorted(got[1]), sorted(program_options)))
    for c, answer in zip(commands, got[2:]):
        if answer != expected[c]:
            fail("fish: recipline %s - completes %s, its help gives %s" % (c, sorted(answer), sorted(expected[c])))
    rest = got[2 + len(commands):]
    for name, answer, want in (("parse --output", rest[0], forms), ("format -s", rest[1], {"1", "2", "3"}),
                               ("headers", rest[2], {"some message.eml"}), ("help", rest[3], set(commands))):
        if answer != want:
            fail("fish: recipline %s completes %s" % (name, sorted(answer)))
else:
    print("fish is not installed: its script is read, not run")

# --- zsh, for real where it is installed: its completion system in a
# pseudo-terminal (zsh_complete.zsh).
def run_zsh(line):
    out = subprocess.run(["zsh", "-f", os.path.join(os.path.dirname(os.path.abspath(__file__)), "zsh_complete.zsh"),
                          zsh_folder, line], capture_output=True, text=True, cwd=work, timeout=60).stdout
    # A match zsh quotes for the line (some\ message.eml) is taken as the name.
    return set(out.replace("\\ ", " ").split("\n")) - {""}


if shutil.which("zsh"):
    # compinit takes the functions of a folder by their names: _recipline.
    zsh_folder = tempfile.mkdtemp()
    os.symlink(os.path.join(folder, "_recipline"), os.path.join(zsh_folder, "_recipline"))
    if run_zsh("recipline ") != set(commands) | {"help"}:
        fail("zsh: the commands complete as %s" % sorted(run_zsh("recipline ")))
    if run_zsh("recipline -") != program_options:
        fail("zsh: recipline - completes %s, the help gives %s" % (sorted(run_zsh("recipline -")),
                                                                  sorted(program_options)))
    for c in commands:
        answer = run_zsh("recipline %s -" % c)
        if answer != expected[c]:
            fail("zsh: recipline %s - completes %s, its help gives %s" % (c, sorted(answer), sorted(expected[c])))
    for line, want in (("recipline parse --output ", forms), ("recipline --module x.so format -s ", {"1", "2", "3"}),
                       ("recipline headers some", {"some message.eml"}), ("recipline help ", set(commands))):
        answer = run_zsh(line)
        if answer != want:
            fail("zsh: %s completes %s" % (line.strip(), sorted(answer)))
else:
    print("zsh is not installed: its script is read, not run")

# --- zsh and fish, read: each command's block offers its options.
zsh = open(os.path.join(folder, "_recipline")).read()
fish = open(os.path.join(folder, "recipline.fish")).read()
for c in commands:
    block = re.search(r"^        \(%s\)\n(.*?)^            ;;" % c, zsh, re.S | re.M)
    got = set(re.findall(r"'(--?[A-Za-z][\w-]*)", block.group(1))) if block else set()
    if got != expected[c]:
        fail("zsh: %s offers %s, its help gives %s" % (c, sorted(got), sorted(expected[c])))
    got = set()
    for line in re.findall(r"^complete -c recipline -n '__recipline_using %s'(.*)$" % c, fish, re.M):
        short = re.search(r" -s (\w)", line)
        long_ = re.search(r" -l ([\w-]+)", line)
        if short:
            got.add("-" + short.group(1))
        if long_:
            got.add("--" + long_.group(1))
    if got != expected[c]:
        fail("fish: %s offers %s, its help gives %s" % (c, sorted(got), sorted(expected[c])))
    if not re.search(r"^            '%s:" % c, zsh, re.M):
        fail("zsh: the command %s is not offered" % c)
    if not re.search(r"^complete -c recipline -n 'not __recipline_command >/dev/null' -a %s " % c, fish, re.M):
        fail("fish: the command %s is not offered" % c)

for message in failures:
    print("FAIL " + message)
print("completion: %d commands, %d options; %d failed" % (
    len(commands), sum(len(v) for v in expected.values()), len(failures)))
sys.exit(1 if failures else 0)
