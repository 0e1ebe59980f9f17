// The reference for the avatar stream formats: the classes of the five formats declared with their
// names and member order, written and read by the runtime's own binary formatter.
//   mono nrbf_reference.exe write DIR      writes the fixtures and their dumps into DIR
//   mono nrbf_reference.exe dump FILE...   prints the canonical dump of each stream
// Reading binds every class by its name alone (display names are ignored), so streams of any
// writer that names the classes as these do read here.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace VLAnimations {
    [Serializable] public class VLAnimationVector3 {
        public float timeOffset; public bool local; public float x, y, z;
        public VLAnimationVector3(float x, float y, float z, bool local, float t) {
            this.x = x; this.y = y; this.z = z; this.local = local; timeOffset = t;
        }
    }
    [Serializable] public class VLAnimationVector4 {
        public float timeOffset; public bool local; public float x, y, z, w;
        public VLAnimationVector4(float x, float y, float z, float w, bool local, float t) {
            this.x = x; this.y = y; this.z = z; this.w = w; this.local = local; timeOffset = t;
        }
    }
    [Serializable] public class VLAnimationBone {
        public string path;
        public List<VLAnimationVector3> tranlations = new List<VLAnimationVector3>();
        public List<VLAnimationVector4> rotations = new List<VLAnimationVector4>();
        public List<VLAnimationVector3> scales = new List<VLAnimationVector3>();
    }
    [Serializable] public class VLAnimation {
        public float recordedHipsHeight;
        public int[] bonesToRecord;
        public List<VLAnimationBone> bones;
        public VLAnimationBone root;
    }
    [Serializable] public class VLBlendshapeValue { public float value, timeOffset; }
    [Serializable] public class VLBlendshape {
        public string type;
        public List<VLBlendshapeValue> values = new List<VLBlendshapeValue>();
    }
    [Serializable] public class VLFaceAnimation {
        public List<VLBlendshape> mBlendshapes = new List<VLBlendshape>();
        public List<VLBlendshape> eBlendshapes = new List<VLBlendshape>();
        public List<VLBlendshape> bBlendshapes = new List<VLBlendshape>();
        public List<VLAnimationBone> eyeBones = new List<VLAnimationBone>();
    }
}

namespace Backend.Object3d {
    [Serializable] public class SerializedVector { public float x, y, z; }
    [Serializable] public class SerializedVector4 { public float x, y, z, w; }
}

namespace Velmorant.Avatars {
    using Backend.Object3d;
    [Serializable] public class AvatarHeadConfig {
        public int version, meshVersion;
        public float[] faceBlendshapeValues, mouthBlendshapeValues, lEyeBlendshapeValues, rEyeBlendshapeValues,
            eyelashesBlendshapeValues;
        public List<long> morphUsed;
        public List<float> morphValues;
        public long hairID, accesoriesID;
        public string skinColor, hairColor, eyesColor;
        public string[] morphBases;
    }
    [Serializable] public class BoneTransformData { public SerializedVector difference; public SerializedVector4 orientation; }
    [Serializable] public class BonesOrientation { public BoneTransformData[] bones = new BoneTransformData[113]; }
}

[Serializable] public class AccBoneMapping {
    [Serializable] public class MapEntity { public int vertex; public string bone; }
    public MapEntity[] mapping;
}

namespace NrbfReference {
    using VLAnimations;
    using Velmorant.Avatars;
    using Backend.Object3d;

    // Binds by class name: "Name", "Name[]" and generic lists of either, whatever the assembly.
    class ByName : SerializationBinder {
        public static readonly Dictionary<string, Type> Classes = new Dictionary<string, Type>();
        static ByName() {
            foreach (Type t in new[] { typeof(VLAnimationVector3), typeof(VLAnimationVector4), typeof(VLAnimationBone),
                                       typeof(VLAnimation), typeof(VLBlendshapeValue), typeof(VLBlendshape),
                                       typeof(VLFaceAnimation), typeof(SerializedVector), typeof(SerializedVector4),
                                       typeof(AvatarHeadConfig), typeof(BoneTransformData), typeof(BonesOrientation),
                                       typeof(AccBoneMapping), typeof(AccBoneMapping.MapEntity) })
                Classes[t.FullName] = t;
            Classes["MapEntity"] = typeof(AccBoneMapping.MapEntity);
            Classes["System.Int64"] = typeof(long);
            Classes["System.Single"] = typeof(float);
        }
        public override Type BindToType(string assemblyName, string typeName) {
            Type t = Resolve(typeName);
            if (t == null) throw new SerializationException("unknown class " + typeName);
            return t;
        }
        static Type Resolve(string name) {
            const string list = "System.Collections.Generic.List`1[[";
            if (name.StartsWith(list) && name.EndsWith("]]")) {
                string inner = name.Substring(list.Length, name.Length - list.Length - 2);
                int comma = inner.IndexOf(',');
                Type e = Resolve(comma < 0 ? inner : inner.Substring(0, comma));
                return e == null ? null : typeof(List<>).MakeGenericType(e);
            }
            if (name.EndsWith("[]")) {
                Type e = Resolve(name.Substring(0, name.Length - 2));
                return e == null ? null : e.MakeArrayType();
            }
            Type t;
            return Classes.TryGetValue(name, out t) ? t : null;
        }
    }

    // One line per value, nested values indented by two. Objects are numbered in order of first
    // appearance ("#n"); a later appearance prints "= #n". Lists print their first Count items like
    // arrays; floats print their bits.
    class Dumper {
        readonly StringBuilder text = new StringBuilder();
        readonly Dictionary<object, int> seen = new Dictionary<object, int>(new Identity());
        class Identity : IEqualityComparer<object> {
            public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
            public int GetHashCode(object o) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(o); }
        }
        static string ClassName(Type t) { return t == typeof(AccBoneMapping.MapEntity) ? "MapEntity" : t.FullName; }

        public static string Of(object root) {
            var d = new Dumper();
            d.Value(root, 0);
            return d.text.ToString();
        }
        void Line(int depth, string s) { text.Append(' ', depth * 2).Append(s).Append('\n'); }

        void Value(object v, int depth, string label = "") {
            if (v == null) { Line(depth, label + "null"); return; }
            if (v is bool) { Line(depth, label + ((bool)v ? "true" : "false")); return; }
            if (v is int) { Line(depth, label + ((int)v).ToString()); return; }
            if (v is long) { Line(depth, label + ((long)v).ToString() + "L"); return; }
            if (v is float) {
                Line(depth, label + "f:" + BitConverter.ToInt32(BitConverter.GetBytes((float)v), 0).ToString("x8"));
                return;
            }
            if (v is string) { Line(depth, label + Quote((string)v)); return; }
            if (v is Array) { Items((Array)v, ((Array)v).Length, depth, label); return; }
            Type t = v.GetType();
            if (t.IsGenericType && t.GetGenericTypeDefinition() == typeof(List<>)) {
                var items = (System.Collections.IList)v;
                var copy = new object[items.Count];
                items.CopyTo(copy, 0);
                Items(copy, copy.Length, depth, label);
                return;
            }
            int number;
            if (seen.TryGetValue(v, out number)) { Line(depth, label + "= #" + number); return; }
            number = seen.Count + 1;
            seen[v] = number;
            Line(depth, label + ClassName(t) + " #" + number);
            foreach (var f in FormatterServices.GetSerializableMembers(t))
                Value(((System.Reflection.FieldInfo)f).GetValue(v), depth + 1, f.Name + ": ");
        }
        void Items(Array items, int count, int depth, string label) {
            Line(depth, label + "[" + count + "]");
            for (int i = 0; i < count; ++i) Value(items.GetValue(i), depth + 1, "- ");
        }
        static string Quote(string s) {
            var q = new StringBuilder("\"");
            foreach (char c in s) {
                if (c == '"' || c == '\\') q.Append('\\').Append(c);
                else if (c < ' ') q.Append("\\u").Append(((int)c).ToString("x4"));
                else q.Append(c);
            }
            return q.Append('"').ToString();
        }
    }

    static class Fixtures {
        static VLAnimationVector3 V3(float x, float y, float z, float t) { return new VLAnimationVector3(x, y, z, true, t); }
        static VLAnimationVector4 V4(float x, float y, float z, float w, float t) { return new VLAnimationVector4(x, y, z, w, true, t); }

        // Spare capacity (a capacity-4 list with one sample), empty lists sharing one empty _items,
        // equal literals as one string, the root bone also in bones[0], later lists as ClassWithId.
        static object SharedRoot() {
            var hips = new VLAnimationBone { path = "body/Root/Hips" };
            hips.tranlations = new List<VLAnimationVector3>(4);
            hips.tranlations.Add(V3(0.01f, 0.9f, 0.02f, 0));
            hips.rotations.Add(V4(0, 0.7071068f, 0, 0.7071068f, 0));
            hips.rotations.Add(V4(0, 0, 0, 1, 1 / 30f));
            var spine = new VLAnimationBone { path = "body/Root/Hips/Spine" };
            spine.rotations.Add(V4(0.1f, 0, 0, 0.9949874f, 0));
            spine.scales.Add(new VLAnimationVector3(1, 1, 1, false, 0));
            var again = new VLAnimationBone { path = "body/Root/Hips" };
            var anim = new VLAnimation { recordedHipsHeight = 0.93f, bonesToRecord = new[] { 0, 1, 2, 7, 8 } };
            anim.bones = new List<VLAnimationBone> { hips, spine, again };
            anim.root = hips;
            return anim;
        }

        // A 300-slot list (one sample, 299 null slots: an int32 null run), a list of 300 samples in
        // 512 slots (a short null run), float specials and an empty bonesToRecord.
        static object LongTracks() {
            var hips = new VLAnimationBone { path = "body/Root/Hips" };
            hips.tranlations = new List<VLAnimationVector3>(300);
            hips.tranlations.Add(V3(float.NaN, float.PositiveInfinity, -0f, 0));
            for (int i = 0; i < 300; ++i) hips.rotations.Add(V4(0, (float)Math.Sin(i * 0.01), 0, (float)Math.Cos(i * 0.01), i / 60f));
            var root = new VLAnimationBone { path = "" };
            root.tranlations.Add(V3(1, 0, 2, 0));
            return new VLAnimation { recordedHipsHeight = float.NegativeInfinity, bonesToRecord = new int[0],
                                     bones = new List<VLAnimationBone> { hips }, root = root };
        }

        static object Face() {
            var face = new VLFaceAnimation();
            var jaw = new VLBlendshape { type = "jawopen" };
            jaw.values.Add(new VLBlendshapeValue { value = 0, timeOffset = 0 });
            jaw.values.Add(new VLBlendshapeValue { value = 100, timeOffset = 1 });
            face.mBlendshapes.Add(jaw);
            face.mBlendshapes.Add(new VLBlendshape { type = "mouthsmileleft" });
            var brow = new VLBlendshape { type = "browdownright" };
            brow.values.Add(new VLBlendshapeValue { value = float.NaN, timeOffset = 0.5f });
            face.bBlendshapes.Add(brow);
            var eye = new VLAnimationBone { path = "body/Root/Hips/Spine/Neck/Head/LeftEye" };
            eye.rotations.Add(V4(0, 0.1f, 0, 0.9949874f, 0));
            face.eyeBones.Add(eye);
            face.eyeBones.Add(null);
            return face;
        }

        static object Table() {
            var table = new BonesOrientation();
            table.bones[0] = new BoneTransformData { difference = new SerializedVector(),
                                                     orientation = new SerializedVector4 { w = 1 } };
            table.bones[14] = new BoneTransformData { difference = new SerializedVector { x = 1, y = 2, z = 3 },
                                                      orientation = new SerializedVector4 { y = 0.7071068f, w = 0.7071068f } };
            table.bones[15] = new BoneTransformData { difference = table.bones[14].difference,
                                                      orientation = new SerializedVector4() };
            table.bones[112] = new BoneTransformData { orientation = new SerializedVector4 { x = 0.5f, y = 0.5f, z = 0.5f, w = 0.5f } };
            return table;
        }

        // morphBases with a shared string and a null; one array absent, one empty.
        static object Head() {
            return new AvatarHeadConfig {
                version = 3, meshVersion = 54,
                faceBlendshapeValues = new[] { 0f, 55.5f, 100f },
                mouthBlendshapeValues = null,
                lEyeBlendshapeValues = new float[0],
                rEyeBlendshapeValues = new[] { 12.5f },
                eyelashesBlendshapeValues = new[] { 1f, 2f },
                morphUsed = new List<long> { 1L << 40, 7, -1 },
                morphValues = new List<float>(8) { 0.5f, 1 },
                hairID = 12, accesoriesID = -1,
                skinColor = "E0B49A", hairColor = "2B1B10", eyesColor = "E0B49A",
                morphBases = new[] { "mine", null, "mine", "sample_base_ü" },
            };
        }

        static object BoneMap() {
            return new AccBoneMapping { mapping = new[] {
                new AccBoneMapping.MapEntity { vertex = 431, bone = "hair_01" }, null,
                new AccBoneMapping.MapEntity { vertex = 0, bone = "hair_01" },
                new AccBoneMapping.MapEntity { vertex = 2147483647, bone = "" } } };
        }

        public static void Write(string dir) {
            var all = new Dictionary<string, object> {
                { "shared_root.vlanim", SharedRoot() }, { "long_tracks.vlanim", LongTracks() }, { "face.vlfanim", Face() },
                { "table.vlbo", Table() }, { "head.vlhcfg", Head() }, { "map.abmap", BoneMap() },
            };
            foreach (var file in all) {
                var bytes = new MemoryStream();
                new BinaryFormatter().Serialize(bytes, file.Value);
                File.WriteAllBytes(Path.Combine(dir, file.Key), bytes.ToArray());
                File.WriteAllText(Path.Combine(dir, file.Key + ".dump"), Dumper.Of(Program.Read(bytes.ToArray())),
                                  new UTF8Encoding(false));
            }
        }
    }

    static class Program {
        public static object Read(byte[] bytes) {
            return new BinaryFormatter { Binder = new ByName() }.Deserialize(new MemoryStream(bytes));
        }

        static int Main(string[] args) {
            if (args.Length == 2 && args[0] == "write") {
                Fixtures.Write(args[1]);
                return 0;
            }
            if (args.Length >= 2 && args[0] == "dump") {
                var output = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
                int failed = 0;
                for (int i = 1; i < args.Length; ++i) {
                    try {
                        output.Write(Dumper.Of(Read(File.ReadAllBytes(args[i]))));
                    } catch (Exception e) {
                        Console.Error.WriteLine(args[i] + ": " + e.Message);
                        ++failed;
                    }
                }
                output.Flush();
                return failed == 0 ? 0 : 1;
            }
            Console.Error.WriteLine("usage: nrbf_reference.exe write DIR | dump FILE...");
            return 2;
        }
    }
}
